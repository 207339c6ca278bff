// The console every backend shares: the screens' stream is read once, followed by
// the screen model, encoded for the terminal and gathered until a person could see
// it (one write before every pause, every key read and the end); typed bytes go
// through the KeyDecoder into a queue of keys; paced steps are timed against
// deadlines. What happens to the terminal from outside is acted on at those same
// points: a stop gives the terminal back, a continue or a resize draws the screen
// again from the model, and a terminal too small for the screens shows a notice
// until it is large enough.
// Only writing, reading, waiting, sleeping, those events and the way out belong to
// the platform.
#pragma once

#include <chrono>
#include <cstddef>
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
  ConsoleCore(std::unique_ptr<ConsolePlatform> platform, TerminalEncoding encoding,
              std::chrono::nanoseconds pace_step);

  void Write(std::string_view bytes) override;
  void Echo(std::uint8_t key) override;
  std::uint8_t ReadKey() override;
  void Pause() override;

  // The way out of the program's own flow: what is still gathered is sent and the
  // terminal given back. After the closing note the screen stays as the screens
  // left it; after any other end the cursor goes below everything drawn.
  void Finish(bool closing_note_shown);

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
  void Flush();
  void HandleEvents();
  void Stop(ConsolePlatform::Events& events);
  bool EscapeRestCame();
  ConsolePlatform::Events WaitForRoom(TerminalSize now);
  void KeepTypedAhead();
  void TakeArrivedInput();
  void DropQueuedKeys();
  void FillKeys();

  std::unique_ptr<ConsolePlatform> platform_;
  std::chrono::nanoseconds pace_step_;
  GatheredOutput output_;
  KeyDecoder decoder_;
  std::string input_;
  std::string keys_;
  std::string exit_bytes_kept_;
  std::size_t next_key_ = 0;
  std::size_t writes_ = 0;
  std::chrono::steady_clock::time_point next_step_{};  // when the current paced step ends
  bool size_checked_ = false;
  bool size_taken_ = false;  // by the encoder, before the first screen's clear
  bool input_ended_ = false;  // no key can come again
};

}  // namespace terminal
