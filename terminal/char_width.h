// Whether a character is drawn two columns wide by every terminal.
#pragma once

namespace terminal {

// True for East Asian Wide and Fullwidth characters. False for the Ambiguous ones
// (☆, ○, ※, →, box drawing, Greek...), which a terminal may draw one or two
// columns wide, and for everything narrow.
bool IsWideEverywhere(char32_t ch);

// Loads what IsWideEverywhere needs (glibc's UTF-8 character type), once, so that
// it is there before the terminal is taken; false when it cannot be loaded.
bool LoadWidths();

}  // namespace terminal
