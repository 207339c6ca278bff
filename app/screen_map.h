// The map of screens and the loop that runs them.
#pragma once

#include <functional>

#include "screen/screen_flow.h"

namespace app {

using screen::ScreenFunction;
using screen::ScreenId;
using screen::Session;

// The screen function behind each id (kEndProgram has none).
ScreenFunction ScreenFor(ScreenId id);

// Told each screen's id as the screen starts (a page shows that screen's keys).
using ScreenStarted = std::function<void(ScreenId)>;

// Runs screens from `first` until one leads to the end of the program; returns
// the exit status, which is 0 on every way the screens end.
int RunScreens(Session& session, ScreenId first = ScreenId::kMainMenu, const ScreenStarted& started = {});

// The whole program on a console: the screens, then `finish` sending what is still
// gathered. End of input ends it like a break request (0); output that cannot be
// shown is a failure (1), not a success.
int RunProgram(Session& session, const std::function<void()>& finish, const ScreenStarted& started = {});

}  // namespace app
