// What the system's terminal database (terminfo, through ncurses' libtinfo) says
// of a terminal type, for the choices the program makes from it.
#pragma once

#include "terminal/back_colour_erase.h"

namespace terminal {

// Whether the description of `term` (null: TERM not set) marks back-colour erase,
// found as every terminfo program finds it (TERMINFO, ~/.terminfo, TERMINFO_DIRS,
// the system's folders); kNoDescription for a type it has no description of.
DescribedBce DescribedBackColourErase(const char* term);

}  // namespace terminal
