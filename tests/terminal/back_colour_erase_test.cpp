// Which terminals erase in the background colour in force, by what they say of themselves.
#include "terminal/back_colour_erase.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

constexpr auto kYes = DescribedBce::kYes;
constexpr auto kNo = DescribedBce::kNo;
constexpr auto kNone = DescribedBce::kNoDescription;

// Which terminals erase in the background colour in force, by TERM, TMUX, STY and
// the description of TERM.
TEST(BackColourErase, TheMultiplexerInTheWayFirstThenTheDescriptionAndWithoutOnePaint) {
  struct Case {
    const char* term;
    const char* tmux;
    const char* sty;
    DescribedBce described;
    bool erases_in_background;
  };
  const char* const screen_session = "12345.pts-0.host";
  const char* const tmux_session = "/tmp/tmux-0/default,1234,0";
  const Case cases[] = {
      // By the description alone.
      {"xterm-256color", nullptr, nullptr, kYes, true},
      {"linux", nullptr, nullptr, kYes, true},
      {"vt100", nullptr, nullptr, kNo, false},
      {"eterm-color", nullptr, nullptr, kNo, false},     // Emacs' terminal, with its TERMINFO
      {"eterm-color", nullptr, nullptr, kNone, false},   // ... and without
      {"screen", nullptr, nullptr, kNo, false},
      {"screen.xterm-256color", nullptr, nullptr, kNo, false},
      {"screen-bce", nullptr, nullptr, kYes, true},
      {"no-such-terminal", nullptr, nullptr, kNone, false},
      {nullptr, nullptr, nullptr, kNone, false},
      {"", nullptr, nullptr, kNone, false},
      // tmux, whatever TERM it gives.
      {"screen", tmux_session, nullptr, kNo, true},
      {"tmux-256color", tmux_session, nullptr, kNo, true},
      {"screen", "", nullptr, kNo, false},  // an empty TMUX is none
      // A terminal inside tmux that names itself inherits TMUX, and goes by its description.
      {"eterm-color", tmux_session, nullptr, kNo, false},  // Emacs' ansi-term inside tmux
      {"eterm-color", tmux_session, nullptr, kNone, false},
      {"xterm-256color", tmux_session, nullptr, kYes, true},  // vim's :terminal, or tmux so named
      // GNU screen, known by STY, also with a TERM of the user's own choosing.
      {"screen", nullptr, screen_session, kNo, false},
      {"screen-bce", nullptr, screen_session, kYes, true},  // defbce on
      {"xterm-256color", nullptr, screen_session, kYes, false},
      {nullptr, nullptr, screen_session, kNone, false},
      {"xterm-256color", nullptr, "", kYes, true},
      {"eterm-color", nullptr, screen_session, kNo, false},  // Emacs' terminal inside GNU screen
      // GNU screen started inside tmux: its window inherits TMUX, and still erases
      // in its own colours.
      {"screen", tmux_session, screen_session, kNo, false},
      {"screen.xterm-256color", tmux_session, screen_session, kNo, false},
      {"xterm-256color", tmux_session, screen_session, kYes, false},
      // tmux started inside GNU screen keeps STY, and names itself in TERM.
      {"tmux-256color", tmux_session, screen_session, kNo, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErasesInBackgroundColour(c.term, c.tmux, c.sty, c.described), c.erases_in_background)
        << (c.term ? c.term : "(unset)") << " TMUX=" << (c.tmux ? c.tmux : "(unset)")
        << " STY=" << (c.sty ? c.sty : "(unset)") << " described " << static_cast<int>(c.described);
  }
}

}  // namespace
}  // namespace terminal
