// The result screen: score, fixed note, chart, advice, and its prompt.
#include "quiz/verdict.h"

#include <array>
#include <span>
#include <string_view>

#include "quiz/quiz_screens.h"
#include "content/content_tables.h"
#include "quiz/chart.h"
#include "quiz/scoring.h"
#include "screen/console_ops.h"
#include "screen/display_helpers.h"

namespace quiz {
namespace {

using screen::ScreenPos;

struct NoteLine {
  int row;
  int attr;
};

// The note's nine lines at column 1: the score's range, a word on habits, then prose.
constexpr std::array<NoteLine, 9> kNoteLines = {{
    {6, 32}, {7, 32}, {11, 37}, {12, 37}, {13, 37}, {14, 37}, {15, 37}, {16, 37}, {17, 37},
}};
static_assert(kNoteLines.size() == content::result_note.size());

constexpr screen::DisplayAttr kTitleAttr = {4, 37};
constexpr ScreenPos kTitlePos = {1, 2};
constexpr int kScoreAttr = 37;
constexpr ScreenPos kScorePos = {3, 10};
constexpr int kAdviceAttr = 33;
constexpr int kAdviceFirstRow = 9;
constexpr int kAdviceCol = 40;
constexpr int kPromptAttr = 0;
constexpr ScreenPos kPromptPos = {24, 5};

struct AdviceRow {
  int threshold;
  std::span<const std::string_view> block;  // eight lines of 28 bytes
};

constexpr std::array<AdviceRow, 6> kAdviceTable = {{
    {100, content::advice_100},
    {80, content::advice_80},
    {60, content::advice_60},
    {40, content::advice_40},
    {20, content::advice_20},
    {10, content::advice_10},
}};

}  // namespace

void ShowAdvice(screen::Console& con, double percent) {
  for (const AdviceRow& row : kAdviceTable) {
    if (!(percent <= row.threshold)) continue;
    int line_row = kAdviceFirstRow;
    for (std::string_view line : row.block) screen::WriteAt(con, kAdviceAttr, {line_row++, kAdviceCol}, line);
  }
}

screen::ScreenId ScoreVerdict(screen::Session& session) {
  screen::Console& con = session.console;
  screen::ClearScreen(con);
  screen::Beep(con);
  const int score = UnderstandingScore(session.running_score);
  screen::WriteAt(con, kTitleAttr, kTitlePos, content::result_title[0]);
  screen::WriteAt(con, kScoreAttr, kScorePos, content::result_score_label[0]);
  screen::WriteText(con, score);
  for (std::size_t i = 0; i < kNoteLines.size(); ++i) {
    screen::WriteAt(con, kNoteLines[i].attr, {kNoteLines[i].row, 1}, content::result_note[i]);
  }
  const double percent = UnderstandingPercent(score);
  DrawUnderstandingChart(con, score, percent);
  ShowAdvice(con, percent);
  return screen::ScreenId::kResultPrompt;
}

screen::ScreenId ResultPrompt(screen::Session& session) {
  screen::Console& con = session.console;
  screen::WriteAt(con, kPromptAttr, kPromptPos, content::result_prompt[0]);
  const std::uint8_t key = screen::ReadKeySilent(con);
  if (key == 't') return screen::ScreenId::kGlossary;
  if (key == 'w') return screen::ScreenId::kMainMenu;
  screen::Beep(con);
  return screen::ScreenId::kResultPrompt;
}

}  // namespace quiz
