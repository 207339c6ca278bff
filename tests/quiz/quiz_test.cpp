// The knowledge check: scoring, the run through the items, and the result screen.
#include <gtest/gtest.h>

#include <iconv.h>

#include <span>
#include <string>

#include "quiz/quiz_screens.h"
#include "content/content_tables.h"
#include "quiz/catalogue.h"
#include "quiz/chart.h"
#include "screen/display_helpers.h"
#include "quiz/scoring.h"
#include "quiz/verdict.h"
#include "support/recording_console.h"
#include "support/old_console_screen.h"

namespace quiz {
namespace {

using screen::ScreenId;
using screen::Session;
using screen::RecordingConsole;
using testing_support::OldConsoleScreen;

// Keys for a whole run: the first answer, then Enter and the answer for items 2..20.
std::string Answers(const std::string& twenty) {
  // The Enter before each later answer is taken by the next-question prompt. Twenty answers make 1
  // + 19 * 2 = 39 keys, with no Enter at the end.
  std::string keys(1, twenty[0]);
  for (std::size_t i = 1; i < twenty.size(); ++i) keys += std::string("\r") + twenty[i];
  return keys;
}

// The count must be from 0 to 20, since a negative length would wrap to a huge size.
std::string WithOnes(int ones) { return std::string(static_cast<std::size_t>(ones), '1') + std::string(static_cast<std::size_t>(20 - ones), '0'); }

TEST(Scoring, PercentAndBarForEveryScore) {
  for (int s = 0; s <= 20; ++s) {
    EXPECT_EQ(UnderstandingPercent(s), 5.0 * s) << s;
    // The bar is one cell shorter than the score, so scores 0 and 1 both give no cells and 20
    // gives 19.
    EXPECT_EQ(BarLength(s), s == 0 ? 0 : s - 1) << s;
    // An item adds 1 or 2 points, so a full run totals at least 20, and the score is what lies
    // above that.
    EXPECT_EQ(UnderstandingScore(20 + s), s);
  }
  EXPECT_EQ(AnswerPoints('1'), 2);
  EXPECT_EQ(AnswerPoints('0'), 1);
  // The loop takes in bytes from 0x80 up as well, so neither half of a double-byte character can
  // count as an answer.
  for (int key = 0; key < 256; ++key) {
    if (key != '0' && key != '1') {
      EXPECT_FALSE(AnswerPoints(static_cast<std::uint8_t>(key)).has_value()) << key;
    }
  }
}

TEST(QuizRun, ScoreIsTwentyPlusTheOnes) {
  for (int ones : {0, 1, 7, 13, 20}) {
    RecordingConsole con(Answers(WithOnes(ones)));
    Session session{con, 0};
    EXPECT_EQ(QuizRun(session), ScreenId::kScoreVerdict);
    EXPECT_EQ(session.running_score, 20 + ones);
    EXPECT_EQ(con.keys_left(), 0u) << "no prompt after item 20";
  }
}

int CountOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  // Matches are counted without overlap. The needle must not be empty, or the search would never
  // move on.
  for (std::size_t at = 0; (at = haystack.find(needle, at)) != std::string::npos; at += needle.size()) ++n;
  return n;
}

// Includes the attribute and the cursor move, so counting it counts how often the prompt is drawn,
// not just its words.
const std::string kNextPrompt = "\x1b[33m\x1b[17;45H" + std::string(content::quiz_next_question_prompt[0]);

TEST(QuizRun, Item1StartsWithABellAndAClearAndNoNextQuestionPrompt) {
  // The single key answers item 1; the prompt of item 2 then finds no key and throws, which leaves
  // the output ending exactly at that prompt.
  RecordingConsole con("1");
  Session session{con, 0};
  EXPECT_THROW(QuizRun(session), screen::InputClosed);
  const std::string& out = con.output();
  EXPECT_EQ(out.substr(0, 5), "\x07\x1b[2J");
  EXPECT_EQ(CountOf(out, kNextPrompt), 1) << "item 2's prompt only";
  EXPECT_EQ(out.substr(out.size() - kNextPrompt.size() - 5), "\x07\x1b[2J" + kNextPrompt);
}

TEST(QuizRun, AnswerPromptFollowsTheItemAndTheEchoLandsAtColumn69) {
  RecordingConsole con("0");
  Session session{con, 0};
  EXPECT_THROW(QuizRun(session), screen::InputClosed);
  OldConsoleScreen model;
  const std::string& out = con.output();
  // The five bytes before the prompt are a bell and ESC[2J. Feeding them to the model would wipe
  // the screen that is about to be checked.
  model.Feed(out.substr(0, out.find(kNextPrompt) - 5));  // item 1's screen, up to item 2's bell
  EXPECT_EQ(model.Text(16, 25, 25), std::string(content::quiz_answer_prompt[0]));
  EXPECT_EQ(model.Text(17, 25, 44), std::string(content::quiz_answer_prompt[1]));
  // The prompt's second line is 44 columns wide from column 25, so the echoed key lands at 25 + 44
  // = 69.
  EXPECT_EQ(model.Cell(17, 69).text, "0");
  EXPECT_EQ(model.Cell(17, 69).attrs, std::vector<int>{36});
  EXPECT_EQ(model.Cell(16, 48).text, "1");
  EXPECT_EQ(model.Cell(17, 48).text, "0");
}

TEST(QuizRun, RejectedKeysRestartTheItemAndNeverChangeTheScore) {
  struct Case {
    const char* name;
    std::string keys;
    int restarts_of_item1;  // extra bell+clear starts of item 1
    int next_prompts;       // how often "next question" is shown in all
  };
  // The keys after the first answer: Enter and "0" for items 2 to 20. Each case thus ends with a
  // single "1" and a total of 21.
  const std::string rest = Answers("1" + std::string(19, '0')).substr(1);
  // A full-width "１" is two keys, both rejected, hence two restarts. For item 5, the first seven
  // keys of rest answer items 2 to 4 and pass the prompt of item 5. The space is then rejected,
  // and the added Enter passes the prompt shown again, making 19 + 1 = 20 prompts. The digits "01"
  // at a prompt are two rejections, so 19 + 2 = 21.
  const std::vector<Case> cases = {
      {"none", "1" + rest, 0, 19},
      {"space at item 1", " 1" + rest, 1, 19},
      {"enter at item 1", "\r1" + rest, 1, 19},
      {"full-width digit at item 1", "\x82\x50" "1" + rest, 2, 19},
      {"space at item 5", "1" + rest.substr(0, 7) + " \r" + rest.substr(7), 0, 20},
      {"digits at the next-question prompt", "1" + std::string("01") + rest, 0, 21},
  };
  for (const Case& c : cases) {
    RecordingConsole con(c.keys);
    Session session{con, 0};
    EXPECT_EQ(QuizRun(session), ScreenId::kScoreVerdict) << c.name;
    EXPECT_EQ(session.running_score, 21) << c.name;
    EXPECT_EQ(CountOf(con.output(), kNextPrompt), c.next_prompts) << c.name;
    // Two bytes are one full-width character. Together with attribute 37 and row 8 they mark the
    // start of item 1, since the other items' explanations use attribute 32.
    const std::string item1 = std::string(QuestionCatalogue()[0].lines[0].text.substr(0, 2));
    EXPECT_EQ(CountOf(con.output(), "\x1b[37m\x1b[8;1H" + item1), 1 + c.restarts_of_item1) << c.name;
  }
}

TEST(QuizRun, RejectedAnswerRingsThenTheItemStartsOverFromItsPrompt) {
  // Item 2 answered with a space: bell, then the prompt's own bell and clear.
  RecordingConsole con("1\r \r0");
  Session session{con, 0};
  EXPECT_THROW(QuizRun(session), screen::InputClosed);
  const std::string& out = con.output();
  EXPECT_NE(out.find("\x1b[17;25H" + std::string(content::quiz_answer_prompt[1]) + " \x07\x07\x1b[2J" + kNextPrompt),
            std::string::npos);
}

// --- the result screen ----------------------------------------------------------------------

OldConsoleScreen ResultScreen(int score, RecordingConsole& con) {
  Session session{con, 20 + score};
  EXPECT_EQ(ScoreVerdict(session), ScreenId::kResultPrompt);
  // Showing the result must leave the running total as it was, still with its base of 20.
  EXPECT_EQ(session.running_score, 20 + score);
  OldConsoleScreen model;
  model.Feed(con.output());
  return model;
}

std::span<const std::string_view> ExpectedAdvice(int score) {
  // Upper limits belong to their band: score 2 is 10 percent and gets advice_10, while score 3 is
  // 15 percent and gets advice_20.
  const double p = 5.0 * score;
  if (p <= 10) return content::advice_10;
  if (p <= 20) return content::advice_20;
  if (p <= 40) return content::advice_40;
  if (p <= 60) return content::advice_60;
  if (p <= 80) return content::advice_80;
  return content::advice_100;
}

class ResultForScore : public testing::TestWithParam<int> {};

TEST_P(ResultForScore, ShowsScoreChartAndTheAdviceOfItsBand) {
  const int s = GetParam();
  RecordingConsole con;
  const OldConsoleScreen model = ResultScreen(s, con);
  // Here the clear comes before the bell, the reverse of the order at the start of an item.
  EXPECT_EQ(con.output().substr(0, 5), "\x1b[2J\x07");
  EXPECT_EQ(model.bells(), 1);
  // Score right after its label, in the label's attribute.
  const std::string digits = std::to_string(s);
  EXPECT_EQ(model.Text(3, 10, 19), std::string(content::result_score_label[0]));
  EXPECT_EQ(model.Text(3, 29, static_cast<int>(digits.size())), digits);
  EXPECT_EQ(model.Cell(3, 29).attrs, std::vector<int>{37});
  // The cell after the last digit must be untouched, which shows that the number is written
  // without a trailing blank.
  EXPECT_EQ(model.Cell(3, 29 + static_cast<int>(digits.size())).text, "");
  // The percentage label.
  char percent[16];
  std::snprintf(percent, sizeof percent, "%d.0", 5 * s);
  const std::string label = std::string(content::chart_label[0]) + percent + " % ";
  EXPECT_EQ(model.Text(2, 40, static_cast<int>(label.size())), label);
  // The bar: B cells from column 41, the rightmost on red, alternating leftwards.
  const int bar = BarLength(s);
  for (int c = 41; c <= 60; ++c) {
    // k counts cells from the right end of the bar, starting at 1. With a bar of 3, columns 41, 42
    // and 43 have k = 3, 2, 1 and backgrounds 41, 44, 41. Past the bar k is 0 or less.
    const int k = bar - (c - 41);
    if (k >= 1) {
      EXPECT_EQ(model.Cell(4, c).text, "*") << "column " << c;
      EXPECT_EQ(model.Cell(4, c).attrs, (k % 2 == 0 ? std::vector<int>{5, 44} : std::vector<int>{5, 41})) << c;
    } else {
      EXPECT_NE(model.Cell(4, c).text, "*") << "column " << c;
    }
  }
  EXPECT_EQ(model.Cell(4, 40).text, "|");
  // The longest bar has 19 cells and ends in column 59, so the frame at 60 survives every score.
  EXPECT_EQ(model.Cell(4, 60).text, "|");
  // Column 50 is the tenth cell from 41, so the middle mark is covered once the bar reaches 10, at
  // score 11.
  EXPECT_EQ(model.Cell(4, 50).text, bar >= 10 ? "*" : "|");
  // The advice that stays, plain yellow.
  const auto advice = ExpectedAdvice(s);
  // Several blocks may have been written to the same rows; the model keeps the last one, which has
  // to be the block of the score's own band.
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(model.Text(9 + r, 40, 28), std::string(advice[static_cast<std::size_t>(r)])) << "row " << 9 + r;
    EXPECT_EQ(model.Cell(9 + r, 40).attrs, std::vector<int>{33});
  }
  // The note, once.
  EXPECT_EQ(CountOf(con.output(), std::string(content::result_note[2])), 1);
  EXPECT_EQ(model.Text(11, 1, 36), std::string(content::result_note[2]));
  EXPECT_EQ(model.Text(6, 1, 30), std::string(content::result_note[0]));
}

INSTANTIATE_TEST_SUITE_P(Scores0To20, ResultForScore, testing::Range(0, 21));

TEST(ShowAdvice, WritesEveryBlockNotBelowThePercentFromTheTop) {
  struct Case {
    double percent;
    int blocks;
  };
  // At 50 percent the blocks for 100, 80 and 60 are written, which makes three. A percent equal to
  // a limit still includes that block, so 20.0 gives five.
  for (const Case& c : {Case{0.0, 6}, Case{10.0, 6}, Case{15.0, 5}, Case{20.0, 5}, Case{50.0, 3}, Case{80.0, 2},
                        Case{85.0, 1}, Case{100.0, 1}}) {
    RecordingConsole con;
    ShowAdvice(con, c.percent);
    EXPECT_EQ(CountOf(con.output(), "\x1b[33m\x1b[9;40H"), c.blocks) << c.percent;
    EXPECT_EQ(con.output().substr(0, 5), "\x1b[33m") << "only attribute 33 before the advice";
  }
}

TEST(ResultPrompt, LowerCaseTAndWLeaveAnythingElseRewritesTheLine) {
  RecordingConsole con("TW\rw");
  Session session{con, 30};
  const std::string line = "\x1b[0m\x1b[24;5H" + std::string(content::result_prompt[0]);
  // "T", "W" and Enter are each refused with a bell, and the line is drawn anew by the next call.
  // None of the keys is echoed, as the exact output below shows.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ResultPrompt(session), ScreenId::kResultPrompt);
  EXPECT_EQ(ResultPrompt(session), ScreenId::kMainMenu);
  EXPECT_EQ(con.output(), line + "\x07" + line + "\x07" + line + "\x07" + line);
  RecordingConsole glossary("t");
  Session to_glossary{glossary, 30};
  EXPECT_EQ(ResultPrompt(to_glossary), ScreenId::kGlossary);
}

TEST(Chart, ZeroScoreMovesToTheBarStartButWritesNoCell) {
  RecordingConsole con;
  DrawUnderstandingChart(con, 0, 0.0);
  const std::string& out = con.output();
  // The move to the bar's start is the last thing sent, seven bytes with no cell after it.
  EXPECT_EQ(out.substr(out.size() - 7), "\x1b[4;41H");
  EXPECT_EQ(out.find('*'), std::string::npos);
}

TEST(Chart, WriteLinesDownSelectsOnceThenMovesPerLine) {
  RecordingConsole con;
  const std::array<std::string_view, 2> lines = {"ab", "cd"};
  screen::WriteLinesDown(con, 37, {4, 40}, lines);
  EXPECT_EQ(con.output(), "\x1b[37m\x1b[4;40Hab\x1b[5;40Hcd");
  RecordingConsole empty;
  screen::WriteLinesDown(empty, 37, {4, 40}, {});
  // With no lines the attribute is still selected, but no cursor move follows.
  EXPECT_EQ(empty.output(), "\x1b[37m");
}

}  // namespace
}  // namespace quiz
