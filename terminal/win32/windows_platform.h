// Writing, reading, waiting and sleeping on Windows handles: a console, a pipe or
// a file. Console keys come as key events (UTF-16), handed on as UTF-8 so that they
// take the same way to Shift_JIS keys as a POSIX terminal's bytes. A change of the
// console's size comes as an event too, and the size is the console window's.
#pragma once

#include "terminal/platform.h"
#include "terminal/win32/windows_modes.h"
#include "terminal/win32/key_events.h"

namespace terminal {

class WindowsPlatform : public Platform {
 public:
  // in/out are HANDLEs; modes, the owner of the console's modes, may be null.
  WindowsPlatform(void* in, void* out, WindowsModes* modes = nullptr);
  ~WindowsPlatform() override;
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  void WriteAll(std::string_view bytes) override;
  bool ReadInput(std::string& bytes) override;
  InputWait WaitForInput(std::chrono::nanoseconds limit) override;
  void SleepUntil(std::chrono::steady_clock::time_point deadline) override;
  Events TakeEvents() override;
  std::optional<TerminalSize> Size() override;
  void KeepExitBytes(std::string_view bytes) override;
  void GiveBack() override;

 private:
  bool ReadKeyEvents(std::string& bytes);
  bool ReadBytes(std::string& bytes);

  void* in_;
  void* out_;
  WindowsModes* modes_;
  bool input_is_console_;
  bool input_is_pipe_;
  bool resized_ = false;
  KeyEventText event_text_;
};

}  // namespace terminal
