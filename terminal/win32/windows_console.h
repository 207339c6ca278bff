// The console on Windows, the counterpart of TerminalConsole: the shared core on
// Windows handles, in UTF-8 (see console_modes.h).
#pragma once

#include <chrono>
#include <memory>

#include "terminal/console_core.h"
#include "terminal/win32/console_modes.h"
#include "terminal/win32/windows_platform.h"

namespace terminal {

class WindowsConsole : public ConsoleCore {
 public:
  // in/out are HANDLEs: a console, a pipe or a file.
  WindowsConsole(void* in, void* out, std::chrono::nanoseconds pace_step, ConsoleModes* modes)
      : ConsoleCore(std::make_unique<WindowsPlatform>(in, out, modes), TerminalEncoding::kUtf8, pace_step) {}
};

}  // namespace terminal
