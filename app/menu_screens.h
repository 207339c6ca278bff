// The screens of the menu flow.
#pragma once

#include <string>

#include "screen/screen_flow.h"

namespace app {

using screen::ScreenId;
using screen::Session;

ScreenId MainMenu(Session& session);
ScreenId PrefaceScreen(Session& session);
ScreenId ClosingScreen(Session& session);
ScreenId DiagnosisMenu(Session& session);
ScreenId GlossaryScreen(Session& session);

// The glossary's text block, its 22 lines joined by CR LF.
const std::string& GlossaryBlock();

}  // namespace app
