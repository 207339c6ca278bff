// Whether the terminal erases (ESC [2J) in the background colour in force, as
// nearly every terminal does (back-colour erase), or in its own default colours.
#pragma once

#include <string_view>

namespace terminal {

// GNU screen erases in the default colours unless its user turned on "defbce".
// It always sets STY, and names itself in TERM as screen... unless its user's
// .screenrc gives another name ("screen-bce", or a "...-bce" name given, when it
// does erase in the background). tmux also calls itself "screen" but erases in
// the background, and says so with TMUX. TERM, TMUX or STY may be null (not set).
constexpr bool ErasesInBackgroundColour(const char* term, const char* tmux, const char* sty) {
  if (tmux != nullptr && *tmux != '\0') return true;
  const std::string_view name = term != nullptr ? term : "";
  const bool gnu_screen = name.starts_with("screen") || (sty != nullptr && *sty != '\0');
  return !gnu_screen || name.find("bce") != std::string_view::npos;
}

}  // namespace terminal
