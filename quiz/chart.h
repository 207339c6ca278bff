// The understanding chart on the right half of the result screen.
#pragma once

#include "screen/console.h"
#include "screen/display_attr.h"

namespace quiz {

// The frame, the percentage label, the scale and the striped bar for score S and
// percentage P.
void DrawUnderstandingChart(screen::Console& con, int score, double percent);

// The attribute pair of the bar cell with countdown value k (B for the leftmost
// cell, 1 for the rightmost): blinking on blue for even k, on red for odd k.
screen::DisplayAttr BarCellAttr(int k);

}  // namespace quiz
