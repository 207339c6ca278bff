// The console on Windows, the counterpart of TerminalConsole: the screens' stream
// goes through the OutputTranslator (UTF-8, see console_modes.h), keys come from
// console key events (or from a pipe or file) through the KeyDecoder. Output is
// gathered and written once before every pause, every key read and the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "screen/console.h"
#include "screen/gathered_output.h"
#include "screen/key_decoder.h"
#include "screen/terminal_console.h"  // kPaceStep: the same pacing as on POSIX
#include "screen/win32/console_modes.h"
#include "screen/win32/key_events.h"

namespace screen {

class WindowsConsole : public Console {
 public:
  // in/out are HANDLEs: a console, a pipe or a file.
  WindowsConsole(void* in, void* out, std::chrono::nanoseconds pace_step, ConsoleModes* modes);
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  void Write(std::string_view bytes) override;
  void Echo(std::uint8_t key) override;
  std::uint8_t ReadKey() override;
  void Pause() override;

  // Sends what is still gathered; the last thing before the program ends.
  void Finish();

 private:
  void Flush() { output_.Flush(); }
  void WriteAll(std::string_view bytes);
  void FillKeys();
  void ReadKeyEvents();
  void ReadBytes();

  void* in_;
  void* out_;
  bool input_is_console_;
  std::chrono::nanoseconds pace_step_;
  GatheredOutput output_;
  KeyDecoder decoder_;
  KeyEventText event_text_;
  std::string keys_;
  std::size_t next_key_ = 0;
};

}  // namespace screen
