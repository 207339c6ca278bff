// The screens of the knowledge check.
#pragma once

#include "screen/screen_flow.h"

namespace quiz {

screen::ScreenId QuizRun(screen::Session& session);
screen::ScreenId ScoreVerdict(screen::Session& session);
screen::ScreenId ResultPrompt(screen::Session& session);

}  // namespace quiz
