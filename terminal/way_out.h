// The way out, planned once from the screen model and the console's state, for every
// output side to render in its own terms: where the cursor goes, the modes the
// screens changed that must be undone, and whether the console's own colours must
// cover the rest of the screen. The core hands a new plan to its output side only
// when it changes; the side hands its rendering to the platform, which keeps it
// for every way out (the program's own end, a stop, an end request, a crash).
#pragma once

#include <cstddef>

#include "terminal/screen_model.h"

namespace terminal {

struct WayOut {
  enum class Cursor : unsigned char {
    kStays,     // after the closing note, or on a screen that is still the shell's
    kTop,       // a cleared screen with nothing drawn on it
    kBelowRow,  // column 1 of the line below `row` (scrolling when it is the last)
  };
  Cursor cursor = Cursor::kStays;
  int row = 0;
  bool autowrap_on = false;  // the screens turned autowrap off
  bool cursor_shown = false;  // ... and hid the cursor
  // The program has drawn on the screen: the rest below the cursor takes the
  // console's own colours too.
  bool drawn_on = false;
  bool operator==(const WayOut&) const = default;
};

// After the closing note the cursor stays where the note left it; after any other
// end it goes below everything drawn: below the size notice while that shows
// (`notice_rows`, the rows it takes; 0 while it does not show).
// Before the first clear the screen is still the shell's: only the modes come back.
inline WayOut PlanWayOut(const ScreenModel& screen, bool closing_note_shown, int notice_rows) {
  WayOut plan;
  plan.autowrap_on = screen.autowrap_off();
  plan.cursor_shown = screen.cursor_hidden();
  plan.drawn_on = notice_rows > 0 || screen.cleared();
  if (closing_note_shown || !plan.drawn_on) return plan;
  plan.row = notice_rows > 0 ? notice_rows : screen.LastDrawnRow();
  plan.cursor = plan.row == 0 ? WayOut::Cursor::kTop : WayOut::Cursor::kBelowRow;
  return plan;
}

// The most bytes an escape-sequence way out can take: the room every platform keeps
// for them (the cursor move, the two modes, the colours, the erase below).
inline constexpr std::size_t kExitBytesMost = sizeof "\x1b[25;1H\r\n" + sizeof "\x1b[?7h\x1b[?25h" +
                                              sizeof "\x1b[0m" + sizeof "\x1b[J" - 4;
static_assert(ScreenModel::kRows < 100, "the cursor row of the way out takes two digits at most");

}  // namespace terminal
