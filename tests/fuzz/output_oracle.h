// What the escape side may send a terminal: its own moves (CUP), the whole clear
// (ESC[2J ESC[H), selections from the normal text (ESC[0;37;40;...m), the two modes
// the screens change, the two-column slot, bells, and whole printable characters.
// Nothing of the screens' stream reaches the terminal as it came.
#pragma once

#include <string_view>

#include "terminal/screen_model.h"
#include "terminal/terminal_encoding.h"

namespace fuzz {

// Aborts with the place of the first byte of `out` outside that vocabulary.
void CheckVocabulary(std::string_view out, terminal::TerminalEncoding encoding);

// Aborts when a UTF-8 terminal fed `out` does not show the model's cells, and its
// cursor where the model has it.
void CheckCellsShown(std::string_view out, const terminal::ScreenModel& model);

}  // namespace fuzz
