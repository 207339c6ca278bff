// The adapter's output path alone, for tests that look at a terminal's bytes: screen
// bytes through the one reader into the screen model, shown by the escape side on a
// platform that keeps what the side sends. No keys, no pacing, no events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/platform.h"
#include "terminal/escape_side.h"
#include "terminal/screen_model.h"
#include "terminal/stream_reader.h"

namespace testing_support {

class ShownStream {
 public:
  explicit ShownStream(terminal::TerminalEncoding encoding,
                       terminal::EscapeSide::Clears clears = terminal::EscapeSide::Clears::kInBackground,
                       std::optional<terminal::TerminalSize> size = std::nullopt)
      : platform_(size), side_(platform_, encoding, clears) {}

  // The screens write these bytes, then a person could see them: what the side sends.
  std::string Show(std::string_view bytes) {
    reader_.Read(bytes, model_);
    return ShowNow();
  }
  // The echo of a typed key, shown.
  std::string Echo(std::uint8_t key) {
    reader_.ReadEcho(key, model_);
    return ShowNow();
  }
  // The end of the stream, shown.
  std::string Finish() {
    reader_.Finish(model_);
    return ShowNow();
  }
  // The whole screen again, as after a stop.
  std::string Repaint() {
    side_.Forget();
    return ShowNow();
  }
  // The way out the side hands the platform for the screen as it stands.
  std::string ExitBytes(bool closing_note_shown = false) {
    side_.KeepWayOut(terminal::PlanWayOut(model_, closing_note_shown, 0));
    return platform_.exit_bytes;
  }
  const terminal::ScreenModel& model() const { return model_; }

 private:
  std::string ShowNow() {
    platform_.written.clear();
    side_.Show(model_);
    model_.Shown();
    return platform_.written;
  }

  struct KeepingPlatform : terminal::Platform {
    explicit KeepingPlatform(std::optional<terminal::TerminalSize> size_in) : size(size_in) {}
    void WriteAll(std::string_view bytes) override { written += bytes; }
    bool ReadInput(std::string&) override { return false; }
    InputWait WaitForInput(std::chrono::nanoseconds) override { return InputWait::kNone; }
    void SleepUntil(std::chrono::steady_clock::time_point) override {}
    std::optional<terminal::TerminalSize> Size() override { return size; }
    void KeepExitBytes(std::string_view bytes) override { exit_bytes = bytes; }
    std::optional<terminal::TerminalSize> size;
    std::string written;
    std::string exit_bytes;
  };

  terminal::StreamReader reader_;
  terminal::ScreenModel model_;
  KeepingPlatform platform_;
  terminal::EscapeSide side_;
};

}  // namespace testing_support
