// One item of the knowledge check as the question run shows it; the benchmarks
// time it alone.
#pragma once

#include "quiz/catalogue.h"
#include "screen/console.h"

namespace quiz {

// Clears the screen, types the item's lines in and shows the two answer prompts.
void DrawItem(screen::Console& con, const QuestionItem& item);

}  // namespace quiz
