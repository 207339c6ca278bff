// The console for a terminal that can't place text: the shared core with the plain
// side, the line terminal in front of the platform, and no pacing (each screen is
// written whole once it is complete).
#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "terminal/console_core.h"
#include "terminal/line_terminal.h"
#include "terminal/plain_side.h"

namespace terminal {

// Whether the terminal, by its TERM (null: not set), can't place text: "dumb" is
// what an editor's shell buffer and line-oriented screen readers give.
constexpr bool CannotPlaceText(const char* term) { return term != nullptr && std::string_view(term) == "dumb"; }

inline std::unique_ptr<ConsoleCore> OpenPlainConsole(std::unique_ptr<Platform> platform, TerminalEncoding encoding) {
  auto side = std::make_unique<PlainSide>(*platform, encoding);
  auto lines = std::make_unique<LineTerminal>(std::move(platform), *side);
  return std::make_unique<ConsoleCore>(std::move(lines), std::move(side), encoding, std::chrono::nanoseconds::zero());
}

}  // namespace terminal
