// Whether the terminal erases (ESC [2J) in the background colour in force, as
// nearly every terminal does (back-colour erase), or in its own default colours.
#pragma once

#include <string_view>

namespace terminal {

// GNU screen erases in the default colours unless its user turned on "defbce";
// it names itself in TERM as screen... ("screen-bce" when it does erase in the
// background). tmux also calls itself "screen" but erases in the background, and
// says so with TMUX. TERM or TMUX may be null (not set).
constexpr bool ErasesInBackgroundColour(const char* term, const char* tmux) {
  if (tmux != nullptr && *tmux != '\0') return true;
  const std::string_view name = term != nullptr ? term : "";
  return !name.starts_with("screen") || name.find("bce") != std::string_view::npos;
}

}  // namespace terminal
