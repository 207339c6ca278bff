// The map of screens and the loop that runs them.
#pragma once

#include "app/screen_id.h"

namespace app {

// The screen function behind each id (kEndProgram has none).
ScreenFunction ScreenFor(ScreenId id);

// Runs screens from `first` until one leads to the end of the program; returns
// the exit status, which is 0 on every way the screens end.
int RunScreens(Session& session, ScreenId first = ScreenId::kMainMenu);

}  // namespace app
