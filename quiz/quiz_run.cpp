// The run through the 20 items: explanation typed in, answer read, points added.
#include "quiz/quiz_screens.h"
#include "content/content_tables.h"
#include "quiz/catalogue.h"
#include "quiz/item_screen.h"
#include "quiz/scoring.h"
#include "screen/console_ops.h"
#include "screen/display_helpers.h"

namespace quiz {
namespace {

constexpr int kNextPromptAttr = 33;
constexpr screen::ScreenPos kNextPromptPos = {17, 45};
constexpr int kAnswerPromptAttr = 36;
constexpr std::array<screen::ScreenPos, 2> kAnswerPromptPos = {{{16, 25}, {17, 25}}};

// Waits for Enter before items 2..20; any other key shows the prompt again.
void NextQuestionPrompt(screen::Console& con) {
  do {
    screen::Beep(con);
    screen::ClearScreen(con);
    screen::WriteAt(con, kNextPromptAttr, kNextPromptPos, content::quiz_next_question_prompt[0]);
  } while (screen::ReadKeyEcho(con) != screen::kEnter);
}

// Shows one item until it is answered; returns the answer's points.
int AskItem(screen::Console& con, const QuestionItem& item) {
  for (;;) {
    if (item.number == 1) {
      screen::Beep(con);
    } else {
      NextQuestionPrompt(con);
    }
    DrawItem(con, item);
    if (const auto points = AnswerPoints(screen::ReadKeyEcho(con))) return *points;
    screen::Beep(con);  // no answer: the item starts over, the score untouched
  }
}

}  // namespace

void DrawItem(screen::Console& con, const QuestionItem& item) {
  screen::ClearScreen(con);
  for (const ItemLine& line : item.lines) screen::PacedWriteAt(con, line.attr, line.pos, line.text);
  for (std::size_t i = 0; i < kAnswerPromptPos.size(); ++i) {
    screen::WriteAt(con, kAnswerPromptAttr, kAnswerPromptPos[i], content::quiz_answer_prompt[i]);
  }
}

screen::ScreenId QuizRun(screen::Session& session) {
  for (const QuestionItem& item : QuestionCatalogue()) session.running_score += AskItem(session.console, item);
  return screen::ScreenId::kScoreVerdict;
}

}  // namespace quiz
