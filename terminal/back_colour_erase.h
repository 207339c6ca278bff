// Whether the terminal erases (ESC [2J) in the background colour in force, as
// nearly every terminal does (back-colour erase), or in its own default colours,
// decided from what the terminal says of itself.
#pragma once

#include <string_view>

namespace terminal {

// What the terminal's description in the system's terminal database (terminfo,
// for TERM) says of back-colour erase: its "bce" capability, or no description.
enum class DescribedBce { kYes, kNo, kNoDescription };

// The multiplexer actually in the way decides first; every other terminal by its
// description, and where none is found the program paints: a few more bytes never
// leave a cell wrong. TERM, TMUX or STY may be null (not set).
// - tmux erases in the selected background whatever its TERM says, and says so
//   with TMUX and a TERM of its own ("screen...", "tmux..."). A terminal inside
//   tmux that names itself (Emacs' eterm-color, vim's xterm-256color) inherits
//   TMUX and is in the way itself: it goes by its description.
// - GNU screen always sets STY, also where its window inherits TMUX from a tmux
//   outside it. It erases in its default colours unless its user turned on
//   "defbce", and then calls itself "screen...-bce" in TERM, whose description
//   says bce. Any other name (the user's "term xterm-256color" in .screenrc, or a
//   terminal inside screen) describes some other terminal than screen's window:
//   it is painted. tmux started inside GNU screen keeps STY, and names itself
//   "tmux..." in TERM.
constexpr bool ErasesInBackgroundColour(const char* term, const char* tmux, const char* sty,
                                        DescribedBce described) {
  const std::string_view name = term != nullptr ? term : "";
  const bool in_tmux = tmux != nullptr && *tmux != '\0';
  const bool in_screen = sty != nullptr && *sty != '\0';
  if (in_tmux && name.starts_with("tmux")) return true;
  if (in_screen) return name.starts_with("screen") && described == DescribedBce::kYes;
  if (in_tmux && name.starts_with("screen")) return true;
  return described == DescribedBce::kYes;
}

}  // namespace terminal
