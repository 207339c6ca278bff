// What the adapter draws on its own, from the screen model: the whole screen
// afresh, narrow stand-ins for uncovered halves of frame pieces, and the notice
// shown while the terminal is too small. Each is a Shift_JIS + escape stream, as
// the screens write, for a translator that holds nothing from the screens' stream.
#pragma once

#include <span>
#include <string>

#include "terminal/screen_model.h"
#include "terminal/terminal_size.h"

namespace terminal {

// Clears the screen and draws every written cell in its selection, the modes the
// screens changed, then the cursor and the selection in force.
std::string RepaintStream(const ScreenModel& model);

// Draws a narrow stand-in over each of these lone halves that has one, in the
// half's selection, then puts the cursor and the selection in force back; empty
// when none of them has a stand-in.
std::string StandInStream(const ScreenModel& model, std::span<const CellPos> cells);

// The notice that takes the screen's place while the terminal is smaller than
// kSizeNeeded: it names the size needed and the size now, from the top-left corner.
std::string SizeNoticeStream(TerminalSize now);
inline constexpr int kSizeNoticeRows = 4;

}  // namespace terminal
