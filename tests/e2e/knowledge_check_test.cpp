// Whole runs of the knowledge check, typed ahead as one script, read back on the
// result screen: score, percentage, striped bar and the advice of the score's band.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pty_session.h"
#include "screen_checks.h"

namespace e2e {
namespace {

const std::string kEraseDisplay = "\x1b[2J";
// Twenty items typed in at the paced speed take some ten to fifteen seconds.
constexpr Millis kRunTimeout{90'000};

struct Script {
  std::string keys;
  int bells;  // every bell the run rings, up to and including the result screen's
};

// From the main menu: 2, a, then the 20 answers. Exactly `score` items are answered
// 1, spread over the run (7 and 20 share no factor, so 7i mod 20 meets every value
// once). With `rejected_keys` the run also meets every kind of wrong key.
Script AnswerScript(int score, bool rejected_keys) {
  Script script{"2a", 0};
  for (int item = 1; item <= 20; ++item) {
    const char answer = (item * 7) % 20 < score ? '1' : '0';
    if (item == 1) {
      script.bells += 1;  // item 1 rings before its screen
      if (rejected_keys) {
        script.keys += "x";  // rejected: bell, then item 1 again with its own bell
        script.bells += 2;
      }
    } else {
      script.keys += "\r";  // the next-question prompt, which rings first
      script.bells += 1;
    }
    if (rejected_keys && item == 3) {
      script.keys.insert(script.keys.size() - 1, "1");  // 1 is not Enter: the prompt rings and shows again
      script.bells += 1;
    }
    if (rejected_keys && item == 5) {
      script.keys += " \r";  // space at the answer: bell, next-question prompt again
      script.bells += 2;
    }
    if (rejected_keys && item == 7) {
      script.keys += "\r\r";  // Enter is no answer either
      script.bells += 2;
    }
    script.keys += answer;
  }
  script.bells += 1;  // the result screen
  return script;
}

const std::string& ResultPromptText() {
  static const std::string prompt = ContentLines("result.txt", "result.prompt").at(0);
  return prompt;
}

bool ResultShown(const PtySession& s) { return TextMatches(s, 24, 5, ResultPromptText()); }

// The advice block that stays: the smallest threshold not below the percentage.
std::vector<std::string> AdviceFor(int percent) {
  for (int threshold : {10, 20, 40, 60, 80, 100}) {
    if (percent <= threshold) return ContentLines("advice.txt", "advice." + std::to_string(threshold));
  }
  return {};
}

void ExpectResultScreen(const PtySession& s, int score) {
  SCOPED_TRACE("result screen for score " + std::to_string(score));
  const int percent = 5 * score;
  const int bar = score == 0 ? 0 : score - 1;  // trunc(S x 0.99)

  const std::string title = ContentLines("result.txt", "result.title").at(0);
  EXPECT_TRUE(TextIsAt(s, 1, 2, title));
  EXPECT_TRUE(LookIs(s, 1, 2, ConsoleColumns(title), Look{kWhite, kBlack, true, false}));

  // The score right after its label, from column 29.
  const std::string score_line = ContentLines("result.txt", "result.score_label").at(0) + std::to_string(score);
  EXPECT_TRUE(TextIsAt(s, 3, 10, score_line));
  EXPECT_EQ(10 + ConsoleColumns(score_line) - static_cast<int>(std::to_string(score).size()), 29);
  EXPECT_TRUE(LookIs(s, 3, 10, ConsoleColumns(score_line), Look{kWhite, kBlack, false, false}));
  EXPECT_TRUE(BlankAt(s, 3, 10 + ConsoleColumns(score_line), 37));

  const std::vector<std::string> note = ContentLines("result.txt", "result.note");
  const std::vector<std::pair<int, int>> note_rows = {{6, kGreen},  {7, kGreen},  {11, kWhite},
                                                      {12, kWhite}, {13, kWhite}, {14, kWhite},
                                                      {15, kWhite}, {16, kWhite}, {17, kWhite}};
  ASSERT_EQ(note.size(), note_rows.size());
  for (std::size_t i = 0; i < note.size(); ++i) {
    const auto [row, colour] = note_rows[i];
    EXPECT_TRUE(TextIsAt(s, row, 1, note[i]));
    EXPECT_TRUE(LookIs(s, row, 1, ConsoleColumns(note[i]), Look{colour, kBlack, false, false}));
  }

  // The chart's frame, yellow.
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{{1, 38}, {1, 68}, {17, 38}, {17, 68}}) {
    EXPECT_TRUE(TextIsAt(s, row, col, "☆")) << "corner (" << row << ", " << col << ")";
    EXPECT_TRUE(LookIs(s, row, col, 1, Look{kYellow, kBlack, false, false}));
  }

  // The label with the percentage, and nothing else on its row inside the frame.
  const std::string label = ContentLines("result.txt", "chart.label").at(0) + std::to_string(percent) + ".0" +
                            ContentLines("result.txt", "chart.percent_sign").at(0);
  EXPECT_TRUE(TextIsAt(s, 2, 40, label));
  EXPECT_TRUE(LookIs(s, 2, 40, ConsoleColumns(label), Look{kGreen, kBlack, false, false}));
  EXPECT_TRUE(BlankAt(s, 2, 40 + ConsoleColumns(label), 67));

  // The bar over the axis: B cells from column 41, the rightmost red, alternating
  // with blue to the left, all blinking; the axis marks it does not reach stay.
  const std::vector<std::string> scale = ContentLines("result.txt", "chart.scale");
  ASSERT_EQ(scale.size(), 4u);
  std::string axis = scale[0];
  axis.replace(1, static_cast<std::size_t>(bar), std::string(static_cast<std::size_t>(bar), '*'));
  EXPECT_TRUE(TextIsAt(s, 4, 40, axis));
  EXPECT_EQ(s.TextAt(4, 40, 1), "|") << "the 0 % mark";
  EXPECT_TRUE(LookIs(s, 4, 40, 1, Look{kWhite, kBlack, false, false}));
  for (int i = 0; i < bar; ++i) {
    const int k = bar - i;
    EXPECT_TRUE(LookIs(s, 4, 41 + i, 1, Look{kWhite, k % 2 == 0 ? kBlueBg : kRedBg, false, true}))
        << "bar cell " << i + 1 << " of " << bar;
  }
  EXPECT_TRUE(LookIs(s, 4, 41 + bar, 20 - bar, Look{kWhite, kBlack, false, false}));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(TextIsAt(s, 4 + i, 40, scale[static_cast<std::size_t>(i)]));

  // The advice right after the bar: plain yellow, no blink, no background.
  const std::vector<std::string> advice = AdviceFor(percent);
  ASSERT_EQ(advice.size(), 8u);
  for (std::size_t i = 0; i < advice.size(); ++i) {
    const int row = 9 + static_cast<int>(i);
    EXPECT_TRUE(TextIsAt(s, row, 40, advice[i])) << "advice line " << i + 1;
    EXPECT_TRUE(LookIs(s, row, 40, 28, Look{kYellow, kBlack, false, false})) << "advice line " << i + 1;
  }

  EXPECT_TRUE(TextIsAt(s, 24, 5, ResultPromptText()));
  EXPECT_TRUE(LookIs(s, 24, 5, ConsoleColumns(ResultPromptText()), kPlain));
}

// Runs the check from the main menu to the result screen.
testing::AssertionResult RunCheck(PtySession& s, int score, bool rejected_keys = false) {
  const Script script = AnswerScript(score, rejected_keys);
  const int bells_before = s.BellCount();
  const std::size_t mark = s.Output().size();
  s.SendKeys(script.keys);
  if (!s.WaitUntil([&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos && ResultShown(s); },
                   kRunTimeout)) {
    return testing::AssertionFailure() << "no result screen\n" << s.ScreenDump();
  }
  s.Settle(Millis(100));
  if (s.BellCount() - bells_before != script.bells) {
    return testing::AssertionFailure() << "the run rang " << s.BellCount() - bells_before << " bells, expected "
                                       << script.bells;
  }
  return testing::AssertionSuccess();
}

struct ResultCase {
  int score;
  bool rejected_keys;
  char leave_key;                     // t: glossary, w: main menu
  std::optional<int> second_run = {};  // another run from the main menu, expected to start from 0
};

std::ostream& operator<<(std::ostream& os, const ResultCase& c) { return os << "score " << c.score; }

class E2EKnowledgeCheck : public testing::TestWithParam<ResultCase> {};

TEST_P(E2EKnowledgeCheck, ResultScreenShowsTheScoreChartAndAdvice) {
  const ResultCase& c = GetParam();
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  ASSERT_TRUE(RunCheck(s, c.score, c.rejected_keys));
  ExpectResultScreen(s, c.score);

  // Upper case is not accepted: a bell, the prompt again, the screen kept.
  const int bells = s.BellCount();
  std::size_t mark = s.Output().size();
  s.SendKeys(c.leave_key == 't' ? "T" : "W");
  ASSERT_TRUE(s.WaitUntil([&] { return s.BellCount() == bells + 1; }, kScreenTimeout));
  s.Settle(Millis(100));
  EXPECT_EQ(s.OutputSince(mark).find(kEraseDisplay), std::string_view::npos);
  ExpectResultScreen(s, c.score);

  mark = s.Output().size();
  s.SendKeys(std::string(1, c.leave_key));
  if (c.leave_key == 't') {
    ASSERT_TRUE(s.WaitUntil([&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos &&
                                         GlossaryShown(s); },
                            kScreenTimeout))
        << s.ScreenDump();
    const std::vector<std::string> glossary = ContentLines("glossary.txt", "glossary.block");
    EXPECT_TRUE(TextIsAt(s, 2, 1, glossary.at(1)));
    EXPECT_TRUE(TextIsAt(s, 22, 1, glossary.at(21)));
    mark = s.Output().size();
    s.SendKeys("z");
  }
  ASSERT_TRUE(s.WaitUntil([&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos &&
                                       MainMenuShown(s); },
                          kScreenTimeout))
      << s.ScreenDump();
  EXPECT_TRUE(TextIsAt(s, 5, 5, "☆"));
  EXPECT_TRUE(BlankAt(s, 24, 1, 80));

  if (c.second_run) {
    // The diagnosis menu starts every run from nothing: a score left over from the
    // first run would show here.
    ASSERT_TRUE(RunCheck(s, *c.second_run));
    ExpectResultScreen(s, *c.second_run);
  }
}

const std::string& AnswerPromptText() {
  static const std::string prompt = ContentLines("quiz-prompts.txt", "quiz.answer_prompt").at(1);
  return prompt;
}

// Arrow, function and editing keys are one wrong key each at the items: a bell and
// the item again, and the score counts only the answers typed.
TEST(E2EKeySequences, OneWrongKeyEachAtTheItemsAndTheScoreUntouched) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("2a");
  ASSERT_TRUE(s.WaitUntil([&] { return TextMatches(s, 17, 25, AnswerPromptText()); }, kRunTimeout))
      << s.ScreenDump();
  EXPECT_EQ(s.BellCount(), 1);  // item 1's own bell

  // A lone Esc, on its own: rejected once when nothing follows it in time.
  std::size_t mark = s.Output().size();
  s.SendKeys("\x1b");
  ASSERT_TRUE(s.WaitUntil([&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos &&
                                       TextMatches(s, 17, 25, AnswerPromptText()); },
                          kRunTimeout))
      << s.ScreenDump();
  s.Settle(Millis(300));
  EXPECT_EQ(s.BellCount(), 3) << "the rejection's bell and item 1's again";

  // Item 1: F5, Home and Esc with 1 right behind it (Alt+1): the three are each a
  // bell and item 1 again with its bell, then the 1 answers.
  std::string keys = "\x1b[15~" "\x1b[H" "\x1b" "1";
  int bells = 3 * 2;
  // Item 2: an arrow at the next-question prompt (a bell, the prompt again), Enter,
  // F1 at the answer (a bell, the item from its prompt: a bell), Enter, then 0.
  keys += "\x1b[A" "\r" "\x1bOP" "\r" "0";
  bells += 4;
  for (int item = 3; item <= 20; ++item) keys += "\r1";
  bells += 18 + 1;  // the next-question prompts and the result screen
  const int bells_before = s.BellCount();
  mark = s.Output().size();
  s.SendKeys(keys);
  ASSERT_TRUE(s.WaitUntil([&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos &&
                                       ResultShown(s); },
                          kRunTimeout))
      << s.ScreenDump();
  s.Settle(Millis(100));
  EXPECT_EQ(s.BellCount() - bells_before, bells);
  ExpectResultScreen(s, 19);  // items 1 and 3 to 20 answered 1
}

INSTANTIATE_TEST_SUITE_P(Scores, E2EKnowledgeCheck,
                         testing::Values(ResultCase{0, false, 't'}, ResultCase{2, false, 'w'},
                                         ResultCase{11, true, 'w'}, ResultCase{16, false, 't'},
                                         ResultCase{20, false, 'w', 0}),
                         [](const testing::TestParamInfo<ResultCase>& test) {
                           const ResultCase& c = test.param;
                           return "Score" + std::to_string(c.score) + (c.rejected_keys ? "WithRejectedKeys" : "") +
                                  (c.leave_key == 't' ? "ThenGlossary" : "ThenMenu") +
                                  (c.second_run ? "ThenSecondRunScore" + std::to_string(*c.second_run) : "");
                         });

}  // namespace
}  // namespace e2e
