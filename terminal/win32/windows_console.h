// The console on Windows, the counterpart of TerminalConsole: the shared core on
// Windows handles, in UTF-8 (see console_modes.h). Its output side is chosen here,
// once: escape sequences, or for a console that would show them raw, its cells.
#pragma once

#include <chrono>
#include <memory>

#include "terminal/console_core.h"
#include "terminal/win32/console_cells.h"
#include "terminal/win32/console_modes.h"
#include "terminal/win32/windows_platform.h"

namespace terminal {

class WindowsConsole : public ConsoleCore {
 public:
  // in/out are HANDLEs: a console, a pipe or a file.
  WindowsConsole(void* in, void* out, std::chrono::nanoseconds pace_step, ConsoleModes* modes)
      : WindowsConsole(in, out, pace_step, modes, SideFor(out, modes)) {}
  // With the output side given (none: escape sequences).
  WindowsConsole(void* in, void* out, std::chrono::nanoseconds pace_step, ConsoleModes* modes,
                 std::unique_ptr<OutputSide> side)
      : ConsoleCore(std::make_unique<WindowsPlatform>(in, out, modes), TerminalEncoding::kUtf8, pace_step,
                    std::move(side)) {}

 private:
  static std::unique_ptr<OutputSide> SideFor(void* out, ConsoleModes* modes) {
    if (modes == nullptr || modes->escape_sequences()) return nullptr;
    return std::make_unique<ConsoleCells>(out, modes);
  }
};

}  // namespace terminal
