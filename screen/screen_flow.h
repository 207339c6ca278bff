// What the screens of the program share. Each screen draws itself, reads its key
// and returns the screen that comes next; one loop runs them, so no screen ever
// calls another and the call depth never grows.
#pragma once

#include <cstddef>

#include "screen/console.h"

namespace screen {

enum class ScreenId {
  kMainMenu,
  kPreface,
  kDiagnosisMenu,
  kGlossary,
  kClosing,
  kQuizRun,
  kScoreVerdict,
  kResultPrompt,
  kEndProgram,  // not a screen: the program ends with status 0
};

// What outlives a single screen.
struct Session {
  Console& console;
  int running_score = 0;  // the knowledge check's points: 0 at the diagnosis menu, 20..40 after item 20
};

using ScreenFunction = ScreenId (*)(Session&);

// Whether a table of entries with an `id` holds one for every screen, each at its
// id's place, so that the table can be indexed by the id.
template <typename Table>
constexpr bool HoldsEveryScreenInOrder(const Table& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<std::size_t>(table[i].id) != i) return false;
  }
  return table.size() == static_cast<std::size_t>(ScreenId::kEndProgram);
}

}  // namespace screen
