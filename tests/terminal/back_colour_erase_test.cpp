// Which terminals erase in the background colour in force, by what they say of themselves.
#include "terminal/back_colour_erase.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

// Which terminals erase in the background colour in force, by TERM, TMUX and STY.
TEST(BackColourErase, OnlyGnuScreenWithoutBceErasesInItsOwnColours) {
  struct Case {
    const char* term;
    const char* tmux;
    const char* sty;
    bool erases_in_background;
  };
  const char* const screen_session = "12345.pts-0.host";
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, true},
      {"screen", nullptr, nullptr, false},
      {"screen-256color", nullptr, nullptr, false},
      {"screen.xterm-256color", nullptr, nullptr, false},
      {"screen-bce", nullptr, nullptr, true},
      {"screen.xterm-256color-bce", nullptr, nullptr, true},
      {"screen", "/tmp/tmux-0/default", nullptr, true},  // tmux calls itself screen too
      {"screen", "", nullptr, false},
      {"tmux-256color", nullptr, nullptr, true},
      {nullptr, nullptr, nullptr, true},
      {"", nullptr, nullptr, true},
      // GNU screen with "term xterm-256color" in .screenrc: known by STY alone.
      {"xterm-256color", nullptr, screen_session, false},
      {"screen", nullptr, screen_session, false},
      {"xterm-256color-bce", nullptr, screen_session, true},
      {"xterm-256color", nullptr, "", true},
      {nullptr, nullptr, screen_session, false},
      // tmux started inside GNU screen keeps STY, and erases in the background.
      {"tmux-256color", "/tmp/tmux-0/default", screen_session, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErasesInBackgroundColour(c.term, c.tmux, c.sty), c.erases_in_background)
        << (c.term ? c.term : "(unset)") << " TMUX=" << (c.tmux ? c.tmux : "(unset)")
        << " STY=" << (c.sty ? c.sty : "(unset)");
  }
}

}  // namespace
}  // namespace terminal
