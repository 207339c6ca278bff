// The oracles themselves: a terminal-mode comparison that could never fail, or a
// cell reader that misplaces wide characters, would make every other test here vacuous.
#include <gtest/gtest.h>

#include <cstring>

#include "pty_session.h"
#include "screen_checks.h"

namespace e2e {
namespace {

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(E2EHarness, ModesLeftChangedAfterExitAreSeen) {
  PtySession s(InputKind::kTerminal, {"/bin/sh", "-c", "stty raw -echo"});
  ASSERT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
  EXPECT_FALSE(SameModes(s.ModesBefore(), s.ModesNow()));
}

TEST(E2EHarness, ModesUntouchedAfterExitCompareEqual) {
  PtySession s(InputKind::kTerminal, {"/bin/sh", "-c", "stty -a >/dev/null"});
  ASSERT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
  EXPECT_TRUE(SameModes(s.ModesBefore(), s.ModesNow()));
}

TEST(E2EHarness, ReadsWideNarrowAndSlottedCells) {
  // A wide kanji, a half-width katakana, and a narrow glyph drawn into a two-column slot.
  PtySession s(InputKind::kTerminal,
               {"/usr/bin/printf", "\\033[3;5H\\033[4;33m胆ｿ  \\0337\\033[2D☆\\0338x\\033[0m"});
  ASSERT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
  EXPECT_TRUE(TextIsAt(s, 3, 5, "胆ｿ☆x"));
  EXPECT_EQ(s.TextAt(3, 5, 6), "胆ｿ☆ x");
  EXPECT_EQ(s.Cell(3, 5).width, 2);
  EXPECT_TRUE(s.Cell(3, 6).second_half);
  EXPECT_TRUE(LookIs(s, 3, 5, 6, Look{kYellow, std::nullopt, true, false}));
  EXPECT_FALSE(TextIsAt(s, 3, 4, "胆"));
  EXPECT_FALSE(TextIsAt(s, 3, 5, "胆ｿ☆☆"));
}

TEST(E2EHarness, CountsBellsAndSeesStatesBetweenSequences) {
  PtySession s(InputKind::kTerminal, {"/usr/bin/printf", "\\033[2;2HA\\a\\033[2J\\033[HB\\a"});
  EXPECT_TRUE(s.WaitUntil([&] { return s.TextAt(2, 2, 1) == "A"; }, kExitTimeout));
  EXPECT_EQ(s.BellCount(), 0);  // the state before the bell that came in the same write
  ASSERT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
  EXPECT_EQ(s.BellCount(), 2);
  EXPECT_EQ(s.TextAt(1, 1, 1), "B");
  EXPECT_EQ(s.TextAt(2, 2, 1), " ");
}

TEST(E2EHarness, JoinsACharacterWhoseBytesArriveInTwoReads) {
  PtySession s(InputKind::kTerminal,
               {"/bin/sh", "-c", "printf '\\033[2;1HA\\345\\255\\246\\347'; sleep 0.2; printf '\\277\\222X'"});
  ASSERT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
  EXPECT_TRUE(TextIsAt(s, 2, 1, "A学習X"));
}

}  // namespace
}  // namespace e2e
