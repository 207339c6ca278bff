// What a page around the program shows beside each screen: the screen's name and
// the keys it takes, each with a short label, for a row of keys under a finger.
#pragma once

#include <span>
#include <string_view>

#include "screen/screen_flow.h"

namespace app {

struct PageKey {
  char key;                 // the byte the key sends; '\r' for Enter
  std::string_view label;   // UTF-8, a few words
};

// The keys a screen takes while `prompt` (Shift_JIS, as the screen draws it) is
// on the screen; an empty prompt: at any time.
struct PageKeySet {
  std::string_view prompt;
  std::span<const PageKey> keys;
  bool answers;  // the check's answers: the first key knows it, the other does not
};

struct PageScreen {
  screen::ScreenId id;
  std::string_view name;
  std::span<const PageKeySet> key_sets;  // the first whose prompt shows wins
};

// The entry for a screen id (every id but kEndProgram has one).
const PageScreen& PageScreenFor(screen::ScreenId id);

// Once the program has ended on a page: Enter starts it again.
std::span<const PageKey> RestartKeys();

}  // namespace app
