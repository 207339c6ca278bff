// What the adapter may send for a screen stream: text, the stream's own BEL, CR and
// LF, and escape sequences that either were in the stream or are the adapter's own
// (ESC[H after ESC[2J, the reset in front of a selection, the two-column slot).
#pragma once

#include <string_view>

#include "terminal/terminal_encoding.h"

namespace fuzz {

// Aborts with the place of the first byte of `out` that `stream` does not account for.
void CheckTranslation(std::string_view stream, std::string_view out, terminal::TerminalEncoding encoding);

}  // namespace fuzz
