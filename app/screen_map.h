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

// Runs screens from `first` until one leads to the end of the program (the
// closing note was the last).
void RunScreens(Session& session, ScreenId first = ScreenId::kMainMenu, const ScreenStarted& started = {});

// The whole program on a console: the screens, then `finish` showing the screen as
// it stands and giving the terminal back, told whether the closing note ended the
// screens. Returns the exit status: 0 after the closing note and after the end of
// input (which ends the program like a break request); 1 when output cannot be
// shown, a failure and not a success, said on standard error (SayOutputFailed).
int RunProgram(Session& session, const std::function<void(bool closing_note_shown)>& finish,
               const ScreenStarted& started = {});

// The one line on standard error for output that cannot be shown, with its reason.
void SayOutputFailed(const char* reason);

}  // namespace app
