#include "quiz/chart.h"

#include "content/content_tables.h"
#include "quiz/scoring.h"
#include "screen/console_ops.h"
#include "screen/display_helpers.h"

namespace quiz {
namespace {

constexpr int kFrameAttr = 33;
constexpr screen::ScreenPos kFrameTopLeft = {1, 38};
constexpr int kFrameHeight = 17;
constexpr int kFrameWidth = 16;
constexpr int kLabelAttr = 32;
constexpr screen::ScreenPos kLabelPos = {2, 40};
constexpr int kScaleAttr = 37;
constexpr screen::ScreenPos kScalePos = {4, 40};
constexpr screen::ScreenPos kBarStart = {4, 41};  // just right of the 0 % mark

}  // namespace

screen::DisplayAttr BarCellAttr(int k) { return k % 2 == 0 ? screen::DisplayAttr{5, 44} : screen::DisplayAttr{5, 41}; }

void DrawUnderstandingChart(screen::Console& con, int score, double percent) {
  screen::DrawFrame(con, kFrameAttr, kFrameTopLeft, kFrameHeight, kFrameWidth);
  screen::WriteAt(con, kLabelAttr, kLabelPos, {content::chart_label[0], percent, content::chart_percent_sign[0]});
  screen::WriteLinesDown(con, kScaleAttr, kScalePos, content::chart_scale);
  screen::MoveCursor(con, kBarStart.row, kBarStart.col);
  for (int k = BarLength(score); k >= 1; --k) {
    screen::SetAttributes(con, BarCellAttr(k));
    screen::WriteText(con, "*");
  }
}

}  // namespace quiz
