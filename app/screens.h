// The screens of the menu flow and the knowledge check.
#pragma once

#include <string>

#include "app/screen_id.h"

namespace app {

ScreenId MainMenu(Session& session);
ScreenId PrefaceScreen(Session& session);
ScreenId ClosingScreen(Session& session);
ScreenId DiagnosisMenu(Session& session);
ScreenId GlossaryScreen(Session& session);

// The glossary's text block, its 22 lines joined by CR LF.
const std::string& GlossaryBlock();

}  // namespace app

namespace quiz {

app::ScreenId QuizRun(app::Session& session);
app::ScreenId ScoreVerdict(app::Session& session);
app::ScreenId ResultPrompt(app::Session& session);

}  // namespace quiz
