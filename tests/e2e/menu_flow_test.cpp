// The screens behind main-menu keys 1 to 3, and the ways back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pty_session.h"
#include "screen_checks.h"

namespace e2e {
namespace {

const std::string kEraseDisplay = "\x1b[2J";

// What a paced line shows: the writer steps two bytes at a time, so an odd final
// byte (always the text's closing space) never reaches the screen.
std::string PacedVisible(const std::string& line) {
  return ConsoleColumns(line) % 2 == 1 ? line.substr(0, line.size() - 1) : line;
}

bool ErasedSince(const PtySession& s, std::size_t mark) {
  return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos;
}

// ---- Preface ----

const std::string& PrefaceHint() {
  static const std::string hint = ContentLines("preface.txt", "preface.return_hint").at(0);
  return hint;
}

void ExpectPreface(const PtySession& s) {
  const Look frame{kCyan, kBlack, false, false};
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{{1, 1}, {1, 69}, {22, 1}, {22, 69}}) {
    EXPECT_TRUE(TextIsAt(s, row, col, "☆")) << "corner (" << row << ", " << col << ")";
    EXPECT_TRUE(LookIs(s, row, col, 1, frame));
  }
  EXPECT_TRUE(TextIsAt(s, 1, 3, "－"));
  for (int row = 2; row <= 21; ++row) {
    EXPECT_TRUE(TextIsAt(s, row, 1, "｜")) << "row " << row;
    EXPECT_TRUE(TextIsAt(s, row, 69, "｜")) << "row " << row;
  }

  // The heading on the top edge ends on a piece boundary: its dropped closing
  // space leaves the piece at columns 19-20 whole.
  const std::string heading = PacedVisible(ContentLines("preface.txt", "preface.heading").at(0));
  EXPECT_TRUE(TextIsAt(s, 1, 5, heading));
  EXPECT_TRUE(LookIs(s, 1, 5, ConsoleColumns(heading), Look{kWhite, kBlack, true, false}));
  EXPECT_TRUE(TextIsAt(s, 1, 5 + ConsoleColumns(heading), "－"));
  EXPECT_TRUE(LookIs(s, 1, 5 + ConsoleColumns(heading), 1, frame));

  const std::vector<std::string> story = ContentLines("preface.txt", "preface.story");
  const std::vector<std::pair<int, int>> positions = {{3, 5},   {4, 5},   {5, 5},   {6, 5},   {7, 5},  {9, 15},
                                                      {10, 15}, {11, 15}, {12, 15}, {13, 15}, {15, 5}, {16, 5},
                                                      {17, 5},  {18, 5},  {19, 5},  {20, 5}};
  ASSERT_EQ(story.size(), positions.size());
  for (std::size_t i = 0; i < story.size(); ++i) {
    const auto [row, col] = positions[i];
    const std::string visible = PacedVisible(story[i]);
    EXPECT_TRUE(TextIsAt(s, row, col, visible)) << "story line " << i + 1;
    EXPECT_TRUE(LookIs(s, row, col, ConsoleColumns(visible), Look{kWhite, kBlack, false, false}))
        << "story line " << i + 1;
    EXPECT_TRUE(BlankAt(s, row, col + ConsoleColumns(visible), 68));
  }
  for (int row : {2, 8, 14, 21}) EXPECT_TRUE(BlankAt(s, row, 3, 68));

  EXPECT_TRUE(TextIsAt(s, 22, 21, PrefaceHint()));
  EXPECT_TRUE(LookIs(s, 22, 21, ConsoleColumns(PrefaceHint()), Look{kYellow, kBlack, false, false}));
}

bool FirstStoryLineShown(const PtySession& s) {
  static const std::string first = PacedVisible(ContentLines("preface.txt", "preface.story").front());
  return TextMatches(s, 3, 5, first);
}

// Called once the first story line is there: for a while yet, the last story line
// and the hint are still to come. A preface sent in one piece would show them
// within the settle, however the harness cuts its reading.
void ExpectPrefaceStillTypingIn(PtySession& s) {
  static const std::string last = PacedVisible(ContentLines("preface.txt", "preface.story").back());
  s.Settle(Millis(200));
  EXPECT_FALSE(TextMatches(s, 20, 5, last)) << s.ScreenDump();
  EXPECT_FALSE(TextMatches(s, 22, 21, PrefaceHint())) << s.ScreenDump();
}

TEST(E2EMenuFlow, PrefaceTypesItselfInAndEnterLeadsBackToTheMenu) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("1");
  ASSERT_TRUE(s.WaitUntil([&] { return FirstStoryLineShown(s); }, kScreenTimeout)) << s.ScreenDump();
  ExpectPrefaceStillTypingIn(s);
  ASSERT_TRUE(s.WaitUntil([&] { return TextMatches(s, 22, 21, PrefaceHint()); }, kScreenTimeout)) << s.ScreenDump();
  s.Settle(Millis(100));
  ExpectPreface(s);
  EXPECT_EQ(s.BellCount(), 1);
  EXPECT_EQ(s.Cursor(), (CursorPos{22, 42})) << "the key is echoed right after the hint";

  // Any other key is echoed after the hint, then the whole preface comes again
  // with its own bell.
  std::size_t mark = s.Output().size();
  s.SendKeys("x");
  ASSERT_TRUE(s.WaitUntil([&] { return s.TextAt(22, 42, 1) == "x"; }, kScreenTimeout)) << s.ScreenDump();
  EXPECT_TRUE(LookIs(s, 22, 42, 1, Look{kYellow, kBlack, false, false}));
  ASSERT_TRUE(s.WaitUntil([&] { return ErasedSince(s, mark) && FirstStoryLineShown(s); }, kScreenTimeout))
      << s.ScreenDump();
  ExpectPrefaceStillTypingIn(s);
  ASSERT_TRUE(s.WaitUntil(
      [&] { return ErasedSince(s, mark) && s.BellCount() == 2 && TextMatches(s, 22, 21, PrefaceHint()); },
      kScreenTimeout))
      << s.ScreenDump();
  s.Settle(Millis(100));
  ExpectPreface(s);
  EXPECT_NE(s.TextAt(22, 42, 1), "x") << "the redraw clears the echo away";
  EXPECT_EQ(s.BellCount(), 2);

  mark = s.Output().size();
  s.SendKeys("\r");
  ASSERT_TRUE(s.WaitUntil([&] { return ErasedSince(s, mark) && MainMenuShown(s); }, kScreenTimeout))
      << s.ScreenDump();
  EXPECT_TRUE(TextIsAt(s, 5, 5, "☆"));
  EXPECT_TRUE(BlankAt(s, 1, 1, 80));
  EXPECT_EQ(s.BellCount(), 2);
}

// ---- Glossary ----

void ExpectGlossary(const PtySession& s) {
  const std::vector<std::string> block = ContentLines("glossary.txt", "glossary.block");
  ASSERT_EQ(block.size(), 22u);
  for (std::size_t i = 0; i < block.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_TRUE(TextIsAt(s, row, 1, block[i])) << "glossary row " << row;
    EXPECT_TRUE(BlankAt(s, row, 1 + ConsoleColumns(block[i]), 80));
    EXPECT_TRUE(LookIs(s, row, 1, ConsoleColumns(block[i]), Look{kWhite, kBlack, false, false}));
  }
  EXPECT_TRUE(BlankAt(s, 23, 1, 80));
  EXPECT_TRUE(BlankAt(s, 24, 1, 9));
  EXPECT_TRUE(TextIsAt(s, 24, 10, GlossaryHint()));
  EXPECT_TRUE(LookIs(s, 24, 10, ConsoleColumns(GlossaryHint()), Look{kYellow, kBlack, false, false}));
  EXPECT_TRUE(BlankAt(s, 25, 1, 80));
}

TEST(E2EMenuFlow, GlossaryFillsRows1To22AndOnlyZLeaves) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("3");
  ASSERT_TRUE(s.WaitUntil([&] { return GlossaryShown(s); }, kScreenTimeout)) << s.ScreenDump();
  s.Settle(Millis(100));
  ExpectGlossary(s);
  EXPECT_EQ(s.Cursor(), (CursorPos{24, 35}));

  // Upper-case Z is not z: echoed, then the screen is drawn again, without a bell.
  std::size_t mark = s.Output().size();
  s.SendKeys("Z");
  ASSERT_TRUE(s.WaitUntil([&] { return s.TextAt(24, 35, 1) == "Z"; }, kScreenTimeout)) << s.ScreenDump();
  ASSERT_TRUE(s.WaitUntil([&] { return ErasedSince(s, mark) && GlossaryShown(s); }, kScreenTimeout))
      << s.ScreenDump();
  s.Settle(Millis(100));
  ExpectGlossary(s);
  EXPECT_EQ(s.TextAt(24, 35, 1), " ");
  EXPECT_EQ(s.BellCount(), 0);

  mark = s.Output().size();
  s.SendKeys("z");
  ASSERT_TRUE(s.WaitUntil([&] { return ErasedSince(s, mark) && MainMenuShown(s); }, kScreenTimeout))
      << s.ScreenDump();
  EXPECT_TRUE(TextIsAt(s, 5, 5, "☆"));
}

// ---- Diagnosis menu ----

bool DiagnosisShown(const PtySession& s) {
  static const std::string second = ContentLines("diagnosis-menu.txt", "diagnosis.prompts").at(1);
  return TextMatches(s, 20, 20, second);
}

void ExpectDiagnosisMenu(const PtySession& s) {
  const std::vector<std::string> block = ContentLines("diagnosis-menu.txt", "diagnosis.menu");
  ASSERT_EQ(block.size(), 11u);
  for (std::size_t i = 0; i < block.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_TRUE(TextIsAt(s, row, 1, block[i])) << "row " << row;
    EXPECT_TRUE(BlankAt(s, row, 1 + ConsoleColumns(block[i]), 80));
    EXPECT_TRUE(LookIs(s, row, 1, ConsoleColumns(block[i]), kPlain)) << "row " << row;
  }
  for (int row = 12; row <= 17; ++row) EXPECT_TRUE(BlankAt(s, row, 1, 80));
  const std::vector<std::string> prompts = ContentLines("diagnosis-menu.txt", "diagnosis.prompts");
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_TRUE(TextIsAt(s, 18, 20, prompts[0]));
  EXPECT_TRUE(LookIs(s, 18, 20, ConsoleColumns(prompts[0]), Look{kGreen, kBlack, false, false}));
  EXPECT_TRUE(BlankAt(s, 19, 1, 80));
  EXPECT_TRUE(TextIsAt(s, 20, 20, prompts[1]));
  EXPECT_TRUE(LookIs(s, 20, 20, ConsoleColumns(prompts[1]), Look{kYellow, kBlack, false, false}));
}

TEST(E2EMenuFlow, DiagnosisMenuRingsOnAWrongKeyAndLeadsOnWithZAndB) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("2");
  ASSERT_TRUE(s.WaitUntil([&] { return DiagnosisShown(s); }, kScreenTimeout)) << s.ScreenDump();
  s.Settle(Millis(100));
  ExpectDiagnosisMenu(s);
  EXPECT_EQ(s.Cursor(), (CursorPos{20, 36}));
  EXPECT_EQ(s.BellCount(), 0);

  // A wrong key shows at (20, 36), then the bell, then the whole menu again.
  std::size_t mark = s.Output().size();
  s.SendKeys("A");
  ASSERT_TRUE(s.WaitUntil([&] { return s.TextAt(20, 36, 1) == "A"; }, kScreenTimeout)) << s.ScreenDump();
  EXPECT_EQ(s.BellCount(), 0) << "the echo comes before the bell";
  EXPECT_TRUE(LookIs(s, 20, 36, 1, Look{kYellow, kBlack, false, false}));
  ASSERT_TRUE(s.WaitUntil([&] { return s.BellCount() == 1; }, kScreenTimeout));
  EXPECT_EQ(s.TextAt(20, 36, 1), "A") << "the bell comes before the redraw";
  ASSERT_TRUE(s.WaitUntil([&] { return ErasedSince(s, mark) && DiagnosisShown(s); }, kScreenTimeout))
      << s.ScreenDump();
  s.Settle(Millis(100));
  ExpectDiagnosisMenu(s);
  EXPECT_EQ(s.TextAt(20, 36, 1), " ");
  EXPECT_EQ(s.BellCount(), 1);

  mark = s.Output().size();
  s.SendKeys("z");
  ASSERT_TRUE(s.WaitUntil([&] { return ErasedSince(s, mark) && MainMenuShown(s); }, kScreenTimeout))
      << s.ScreenDump();

  // b leads to the glossary, whose z leads to the main menu, not back here.
  s.SendKeys("2b");
  ASSERT_TRUE(s.WaitUntil([&] { return GlossaryShown(s); }, kScreenTimeout)) << s.ScreenDump();
  s.Settle(Millis(100));
  ExpectGlossary(s);
  mark = s.Output().size();
  s.SendKeys("z");
  ASSERT_TRUE(s.WaitUntil([&] { return ErasedSince(s, mark) && MainMenuShown(s); }, kScreenTimeout))
      << s.ScreenDump();
  EXPECT_TRUE(TextIsAt(s, 5, 5, "☆"));
  EXPECT_EQ(s.BellCount(), 1);
}

// A full-width Ｂ from an input method (82 61 in Shift_JIS, whose second byte is
// "a") is two wrong keys here, two bells and the menu again each time; it does not
// start the check. Each key echoes before its bell: nothing of Ｂ, then "?".
TEST(E2EMenuFlow, AFullWidthLetterAtTheDiagnosisMenuIsTwoWrongKeys) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("2");
  ASSERT_TRUE(s.WaitUntil([&] { return DiagnosisShown(s); }, kScreenTimeout)) << s.ScreenDump();
  bool question_mark_echoed = false;
  const std::size_t mark = s.Output().size();
  s.SendKeys("Ｂ");
  ASSERT_TRUE(s.WaitUntil(
      [&] {
        if (s.TextAt(20, 36, 1) == "?") question_mark_echoed = true;
        return s.BellCount() == 2 && ErasedSince(s, mark) && DiagnosisShown(s);
      },
      kScreenTimeout))
      << s.ScreenDump();
  s.Settle(Millis(300));
  EXPECT_EQ(s.BellCount(), 2);
  ExpectDiagnosisMenu(s);
  EXPECT_TRUE(question_mark_echoed);
  s.SendKeys("z");
  ASSERT_TRUE(s.WaitUntil([&] { return MainMenuShown(s); }, kScreenTimeout)) << s.ScreenDump();
}

}  // namespace
}  // namespace e2e
