// The result screen's advice: which block stays visible for a percentage.
#pragma once

#include "screen/console.h"

namespace quiz {

// Walks the advice table from the highest threshold down; every block whose
// threshold is not below P is written, each over the last, so the smallest such
// threshold's block stays.
void ShowAdvice(screen::Console& con, double percent);

}  // namespace quiz
