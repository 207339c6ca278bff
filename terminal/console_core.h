// The console every backend shares: the screens' stream is read once (StreamReader)
// into the screen model, which the one output side chosen at start (escape
// sequences for a terminal, or a console's cells) shows at the points a person
// could see it (before every pause, every key read and the end); typed bytes go
// through the KeyDecoder into a queue of keys; paced steps are timed against
// deadlines. What happens to the terminal from outside is acted on at those same
// points: a stop gives the terminal back, a continue or a resize draws the screen
// again from the model, and a terminal too small for the screens shows a notice
// until it is large enough.
// Only writing, reading, waiting, sleeping, those events and the way out belong to
// the platform.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "screen/console.h"
#include "terminal/platform.h"
#include "terminal/escape_side.h"
#include "terminal/key_decoder.h"
#include "terminal/output_side.h"
#include "terminal/screen_model.h"
#include "terminal/size_notice.h"
#include "terminal/stream_reader.h"
#include "terminal/way_out.h"

namespace terminal {

class ConsoleCore : public screen::Console {
 public:
  // The screen shown as escape sequences in `encoding`, on the platform.
  ConsoleCore(std::unique_ptr<Platform> platform, TerminalEncoding encoding,
              std::chrono::nanoseconds pace_step, EscapeSide::Clears clears = EscapeSide::Clears::kInBackground);
  // The screen shown by `side`; keys come in `encoding`.
  ConsoleCore(std::unique_ptr<Platform> platform, std::unique_ptr<OutputSide> side,
              TerminalEncoding encoding, std::chrono::nanoseconds pace_step);

  void Write(std::string_view bytes) override;
  void Echo(std::uint8_t key) override;
  std::uint8_t ReadKey() override;
  void Pause() override;

  // The way out of the program's own flow: the screen as it stands is shown and the
  // terminal given back. After the closing note the screen stays as the screens
  // left it; after any other end the cursor goes below everything drawn.
  void Finish(bool closing_note_shown);

  // The notice's texts for a terminal too small for the screens (content tables).
  void SetSizeNoticeText(SizeNoticeText text);
  // What the screen holds as last shown, for a platform that also shows the screen as text.
  const ScreenModel& screen_model() const { return model_; }

 private:
  // Events acted on, then the screen shown as it now stands.
  void Show();
  void Flush();
  void KeepWayOut();
  void ShowSizeNotice(TerminalSize now);
  bool notice_shown() const { return notice_rows_ > 0; }
  void HandleEvents();
  void Stop(Platform::Events& events);
  bool EscapeRestCame();
  Platform::Events WaitForRoom(TerminalSize now);
  void KeepTypedAhead();
  void SleepTakingInput();  // one paced step's sleep, the input that comes taken
  void DropQueuedKeys();
  void FillKeys();

  std::unique_ptr<Platform> platform_;
  std::chrono::nanoseconds pace_step_;
  std::unique_ptr<OutputSide> side_;
  StreamReader reader_;
  ScreenModel model_;
  std::array<std::string_view, kSizeNoticePieces> notice_text_{};
  std::optional<WayOut> way_out_kept_;  // the plan the side has last handed to the platform
  KeyDecoder decoder_;
  std::string input_;
  std::string keys_;
  std::size_t next_key_ = 0;
  std::chrono::steady_clock::time_point next_step_{};  // when the current paced step ends
  bool size_checked_ = false;
  bool input_ended_ = false;  // no key can come again
  // The rows the size notice takes while it is on the screen (the screens' stream
  // then goes to the model only); 0 while it is not.
  int notice_rows_ = 0;
  bool closing_ = false;       // the closing note ended the program
};

}  // namespace terminal
