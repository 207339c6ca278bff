// The console every backend shares: the screens' stream is read once, followed by
// the screen model, encoded for the terminal and gathered until a person could see
// it (one write before every pause, every key read and the end); typed bytes go through the KeyDecoder
// into a queue of keys; paced steps are timed against deadlines. What happens to
// the terminal from outside is acted on at those same points: a stop gives the
// terminal back, a continue or a resize draws the screen again from the model, and
// a terminal too small for the screens shows a notice until it is large enough.
// Only writing, reading, waiting, sleeping and those events belong to the platform.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "screen/console.h"
#include "terminal/console_platform.h"
#include "terminal/gathered_output.h"
#include "terminal/key_decoder.h"

namespace terminal {

class ConsoleCore : public screen::Console {
 public:
  // on_restore receives the bytes that give the terminal back on a way out,
  // whenever they change (for the owner of the terminal's modes).
  using RestoreSink = std::function<void(std::string_view)>;
  ConsoleCore(std::unique_ptr<ConsolePlatform> platform, TerminalEncoding encoding,
              std::chrono::nanoseconds pace_step, RestoreSink on_restore);

  void Write(std::string_view bytes) override;
  void Echo(std::uint8_t key) override;
  std::uint8_t ReadKey() override;
  void Pause() override;

  // Sends what is still gathered; the last thing before the program ends.
  void Finish();

  // The notice's texts for a terminal too small for the screens (content tables).
  void SetSizeNoticeText(SizeNoticeText text) { output_.SetSizeNoticeText(text); }
  // A console that takes no escape sequences (GatheredOutput::DrawCellsInstead).
  void DrawCellsInstead(GatheredOutput::CellsSink draw) { output_.DrawCellsInstead(std::move(draw)); }
  // A terminal whose clears take its own default colours (TerminalEncoder::PaintClears).
  void PaintClears(bool paint) { output_.PaintClears(paint); }
  // What the screen holds, for a platform that also shows the screen as text.
  const ScreenModel& screen_model() const { return output_.model(); }

  // How many writes have reached the platform.
  std::size_t writes() const { return writes_; }

 private:
  // Events acted on, then what is gathered is sent.
  void Show();
  void HandleEvents();
  ConsolePlatform::Events WaitForRoom(TerminalSize now);
  void KeepTypedAhead();
  void FillKeys();

  std::unique_ptr<ConsolePlatform> platform_;
  std::chrono::nanoseconds pace_step_;
  GatheredOutput output_;
  KeyDecoder decoder_;
  std::string input_;
  std::string keys_;
  std::size_t next_key_ = 0;
  std::size_t writes_ = 0;
  std::chrono::steady_clock::time_point next_step_{};  // when the current paced step ends
  bool size_checked_ = false;
  bool input_ended_ = false;     // no key can come again
  bool ended_by_input_ = false;  // the screens were left because no key could come
};

}  // namespace terminal
