// Whether a console that accepted virtual-terminal processing really follows
// escape sequences. Some accept the mode and then print the bytes as text
// (wineconsole, and wine's console on a Unix terminal, which counts each byte as
// a cell): those are drawn cell by cell like the legacy console.
#pragma once

namespace terminal {

// Writes one cursor move (to column 10 of the cursor's line, from column 1) and
// reads the cursor back: printed as characters it would stand at column 5 or 6.
// The cells such text would cover and the cursor are put back as they were, so
// nothing shows afterwards. out is the console screen buffer's HANDLE; true when
// the console cannot be asked (then nothing is written).
bool FollowsEscapeSequences(void* out);

}  // namespace terminal
