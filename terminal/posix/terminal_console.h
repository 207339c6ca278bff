// The console on a POSIX terminal (or a pipe and a file): the shared core on file
// descriptors, with the owner of the terminal for its signals, stops, ends and
// the way out.
#pragma once

#include <chrono>
#include <memory>

#include "terminal/console_core.h"
#include "terminal/posix/posix_platform.h"
#include "terminal/posix/terminal_modes.h"

namespace terminal {

class TerminalConsole : public ConsoleCore {
 public:
  TerminalConsole(int in_fd, int out_fd, TerminalEncoding encoding, std::chrono::nanoseconds pace_step,
                  TerminalModes* modes)
      : ConsoleCore(std::make_unique<PosixPlatform>(in_fd, out_fd, modes), encoding, pace_step) {}
};

}  // namespace terminal
