#include "terminal/posix/terminal_description.h"

// term.h names every capability as a macro: it comes last, in this file alone.
#include <curses.h>
#include <term.h>

namespace terminal {

// The description is read into the library's current terminal and let go at once;
// -1 for a descriptor: no terminal's modes are looked at.
DescribedBce DescribedBackColourErase(const char* term) {
  if (term == nullptr || *term == '\0') return DescribedBce::kNoDescription;
  int found = 0;
  if (setupterm(term, -1, &found) != OK) return DescribedBce::kNoDescription;
  const int bce = tigetflag("bce");  // 1 marked, 0 not; -1 (no such capability) cannot happen
  del_curterm(cur_term);
  return bce > 0 ? DescribedBce::kYes : DescribedBce::kNo;
}

}  // namespace terminal
