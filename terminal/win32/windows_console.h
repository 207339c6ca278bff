// The console on Windows: the shared core on Windows handles, in UTF-8 (see
// windows_modes.h). Its output side is chosen here, once: escape sequences, or for
// a console that would show them raw, its cells.
#pragma once

#include <chrono>
#include <memory>

#include "terminal/console_core.h"
#include "terminal/escape_side.h"
#include "terminal/plain_console.h"
#include "terminal/win32/cells_side.h"
#include "terminal/win32/windows_modes.h"
#include "terminal/win32/windows_platform.h"

namespace terminal {

// in/out are HANDLEs: a console, a pipe or a file. `plain`: each screen as plain
// text (plain_console.h), for a terminal that can't place text.
inline std::unique_ptr<ConsoleCore> OpenWindowsConsole(void* in, void* out, std::chrono::nanoseconds pace_step,
                                                       WindowsModes* modes, bool plain = false) {
  auto platform = std::make_unique<WindowsPlatform>(in, out, modes);
  if (plain) return OpenPlainConsole(std::move(platform), TerminalEncoding::kUtf8);
  std::unique_ptr<OutputSide> side;
  if (modes == nullptr || modes->escape_sequences()) {
    side = std::make_unique<EscapeSide>(*platform, TerminalEncoding::kUtf8);
  } else {
    side = std::make_unique<CellsSide>(out, modes);
  }
  return std::make_unique<ConsoleCore>(std::move(platform), std::move(side), TerminalEncoding::kUtf8, pace_step);
}

}  // namespace terminal
