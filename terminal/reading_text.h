// The screen as text for a reader: what the screen model holds, the frames left
// out, each run of blanks one space, and the rows of a paragraph joined. The page
// shows it beside the grid (in the browser's own text size) and a screen reader
// reads it; a terminal that can't place text gets it instead of the screen.
#pragma once

#include <string>
#include <string_view>

#include "terminal/screen_model.h"

namespace terminal {

// UTF-8 paragraphs, one a line ('\n' between them), top to bottom.
std::string ReadingText(const ScreenModel& model);

// Whether one row of the screen holds `shift_jis` (a screen's own text, as it drew it).
bool ShowsText(const ScreenModel& model, std::string_view shift_jis);

}  // namespace terminal
