// What happens to the terminal around the screens, on POSIX: a stop and a continue,
// windows too small and resized, a terminal left non-blocking, and what every way
// out leaves behind (cursor, colours, typed-ahead keys).
#include <gtest/gtest.h>

#include <cstdlib>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_checks.h"
#include "pty_session.h"
#include "screen_checks.h"

namespace e2e {
namespace {

const std::string kEraseDisplay = "\x1b[2J";

// ---- Whole screens ----

using Snapshot = std::vector<CellInfo>;

// The cells of the top-left rows x cols.
Snapshot TakeSnapshot(const PtySession& s, int rows = PtySession::kRows, int cols = PtySession::kCols) {
  Snapshot cells;
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= cols; ++col) cells.push_back(s.Cell(row, col));
  }
  return cells;
}

// Cells that look the same: a right half carries its left half's look (libvterm
// keeps whatever pen it had), and a blank shows no foreground colour (a clear
// leaves the one in force at the time, which a repaint need not repeat).
bool SameCell(const CellInfo& a, const CellInfo& b) {
  if (a.second_half || b.second_half) return a.second_half == b.second_half;
  const bool blank = a.text == " " && !a.underline;
  return a.text == b.text && a.width == b.width && a.bg == b.bg && a.underline == b.underline &&
         (blank || (a.fg == b.fg && a.blink == b.blink));
}

std::string Describe(const CellInfo& c) {
  std::ostringstream out;
  out << '"' << c.text << "\" width " << c.width << " fg " << (c.fg ? std::to_string(*c.fg) : "default") << " bg "
      << (c.bg ? std::to_string(*c.bg) : "default") << (c.underline ? " underline" : "") << (c.blink ? " blink" : "")
      << (c.second_half ? " second half" : "");
  return out.str();
}

// The screen shows now, cell for cell, what it showed at the snapshot.
testing::AssertionResult ShowsAgain(const PtySession& s, const Snapshot& then, int cols = PtySession::kCols) {
  const Snapshot now = TakeSnapshot(s, static_cast<int>(then.size()) / cols, cols);
  for (std::size_t i = 0; i < then.size(); ++i) {
    if (SameCell(now[i], then[i])) continue;
    return testing::AssertionFailure() << "cell (" << i / cols + 1 << ", " << i % cols + 1 << ") shows "
                                       << Describe(now[i]) << ", was " << Describe(then[i]) << "\n"
                                       << s.ScreenDump();
  }
  return testing::AssertionSuccess();
}

bool SameScreen(const PtySession& s, const Snapshot& then) { return ShowsAgain(s, then); }

// Every cell of the rows on black; the striped bar's cells (row 4 from column 41)
// may be red or blue instead.
testing::AssertionResult EveryCellOnBlack(const PtySession& s, int from_row, int to_row) {
  for (int row = from_row; row <= to_row; ++row) {
    for (int col = 1; col <= s.cols(); ++col) {
      const CellInfo cell = s.Cell(row, col);
      if (cell.bg == kBlack) continue;
      const bool bar = row == 4 && col >= 41 && col <= 60 && (cell.bg == kRedBg || cell.bg == kBlueBg);
      if (bar) continue;
      return testing::AssertionFailure() << "cell (" << row << ", " << col << ") " << Describe(cell) << "\n"
                                         << s.ScreenDump();
    }
  }
  return testing::AssertionSuccess();
}

bool Stopped(const PtySession& s) { return e2e::Stopped(s.ProgramPid()); }

// ---- Stop and continue ----

TEST(E2EStop, StopGivesTheTerminalBackAndContinueShowsTheScreenAgain) {
  PtySession s(InputKind::kJobControl);
  ASSERT_TRUE(WaitForMainMenu(s));
  s.Settle(Millis(100));
  const Snapshot menu = TakeSnapshot(s);

  s.Signal(SIGTSTP);
  ASSERT_TRUE(s.WaitUntil([&] { return Stopped(s); }, kScreenTimeout)) << "not stopped";
  s.Settle(Millis(100));
  const std::optional<ProcessState> stopped = ReadProcess(s.ProgramPid());
  s.Settle(Millis(400));
  const std::optional<ProcessState> later = ReadProcess(s.ProgramPid());
  ASSERT_TRUE(stopped && later);
  EXPECT_EQ(later->state, 'T') << "it ran on by itself";
  EXPECT_EQ(later->ticks, stopped->ticks) << "processor time used while stopped";
  EXPECT_TRUE(ModesAsBefore(s));
  EXPECT_EQ(s.Cursor(), (CursorPos{23, 1})) << "the shell's lines come below the frame";
  EXPECT_TRUE(GivenBack(s));

  // What a shell writes meanwhile: its job line, the fg.
  s.FeedTerminal("\r\n[1]+  Stopped                 soramine\r\n$ fg\r\nsoramine\r\n");
  const std::size_t mark = s.Output().size();
  s.Signal(SIGCONT);
  ASSERT_TRUE(s.WaitUntil([&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos &&
                                       SameScreen(s, menu); },
                          kScreenTimeout))
      << ShowsAgain(s, menu).message();
  EXPECT_TRUE(RawModes(s)) << "raw mode taken again";

  // Keys still work: a wrong key rings and draws the menu again, 4 ends with status 0.
  const int bells = s.BellCount();
  s.SendKeys("x");
  ASSERT_TRUE(s.WaitUntil([&] { return s.BellCount() == bells + 1 && MainMenuShown(s); }, kScreenTimeout));
  s.SendKeys("4");
  const std::optional<int> status = s.WaitExit(kScreenTimeout);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status);
}

// A stop in the middle of the typed-in preface: after the continue the text goes on
// typing itself in where it was, and the preface ends as it always does.
TEST(E2EStop, PacedTextGoesOnAtItsPaceAfterAStop) {
  PtySession s(InputKind::kJobControl);
  ASSERT_TRUE(WaitForMainMenu(s));
  const std::string hint = ContentLines("preface.txt", "preface.return_hint").at(0);
  s.SendKeys("1");
  ASSERT_TRUE(s.WaitUntil([&] { return TextMatches(s, 9, 15, "胆石"); }, kScreenTimeout)) << s.ScreenDump();
  s.Signal(SIGTSTP);
  ASSERT_TRUE(s.WaitUntil([&] { return Stopped(s); }, kScreenTimeout));
  const std::size_t mark = s.Output().size();
  s.Signal(SIGCONT);
  // The repaint shows what was typed so far; the rest still comes step by step.
  ASSERT_TRUE(s.WaitUntil([&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos &&
                                       TextMatches(s, 9, 15, "胆石"); },
                          kScreenTimeout))
      << s.ScreenDump();
  EXPECT_FALSE(TextMatches(s, 22, 21, hint)) << "the rest of the preface came at once";
  ASSERT_TRUE(s.WaitUntil([&] { return TextMatches(s, 22, 21, hint); }, kScreenTimeout)) << s.ScreenDump();
  s.Settle(Millis(100));
  const Snapshot resumed = TakeSnapshot(s);

  // The same preface drawn without a stop, for comparison: any key but Enter.
  const int bells = s.BellCount();
  s.SendKeys(" ");
  ASSERT_TRUE(s.WaitUntil([&] { return s.BellCount() == bells + 1 && TextMatches(s, 22, 21, hint); },
                          kScreenTimeout));
  s.Settle(Millis(100));
  EXPECT_TRUE(ShowsAgain(s, resumed));
}

// ---- Size ----

bool SizeNoticeShown(const PtySession& s, int rows, int cols) {
  return TextMatches(s, 1, 1, "画面が小さすぎます") && TextMatches(s, 2, 1, "必要 80桁 24行 以上") &&
         TextMatches(s, 3, 1, "現在 " + std::to_string(cols) + "桁 " + std::to_string(rows) + "行") &&
         TextMatches(s, 4, 1, "広げると元の画面に戻ります");
}

Snapshot ReferenceMainMenu() {
  PtySession reference;
  EXPECT_TRUE(WaitForMainMenu(reference));
  reference.Settle(Millis(100));
  return TakeSnapshot(reference);
}

TEST(E2ESize, StartedTooSmallShowsTheNoticeUntilTheWindowIsLargeEnough) {
  const Snapshot menu = ReferenceMainMenu();
  PtySession s(InputKind::kTerminal, {SORAMINE_BINARY}, {20, 60});
  ASSERT_TRUE(s.WaitUntil([&] { return SizeNoticeShown(s, 20, 60); }, kStartTimeout)) << s.ScreenDump();
  s.Settle(Millis(100));
  for (int row = 5; row <= 20; ++row) EXPECT_TRUE(BlankAt(s, row, 1, 60)) << "nothing clipped shows";
  EXPECT_TRUE(EveryCellOnBlack(s, 1, 20));

  // A key typed while the notice shows is dropped: this 4 must not end the program.
  s.SendKeys("4");
  s.Settle(Millis(300));
  EXPECT_TRUE(s.Running());

  // One row short is still too small; the notice follows the size.
  s.Resize({23, 80});
  ASSERT_TRUE(s.WaitUntil([&] { return SizeNoticeShown(s, 23, 80); }, kScreenTimeout)) << s.ScreenDump();

  s.Resize({24, 80});  // the smallest that fits
  const Snapshot top_rows(menu.begin(), menu.begin() + 24 * 80);
  ASSERT_TRUE(s.WaitUntil([&] { return SameScreen(s, top_rows); }, kScreenTimeout))
      << ShowsAgain(s, top_rows).message();
  s.Settle(Millis(100));
  EXPECT_TRUE(ShowsAgain(s, top_rows));
  EXPECT_EQ(s.Cursor(), (CursorPos{18, 49}));
  EXPECT_EQ(s.BellCount(), 0);
  s.SendKeys("4");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kScreenTimeout), 0));
}

// What the notice drops it drops whole: an Esc, or the first bytes of a character
// or of a key sequence, typed while it shows leave nothing behind once the window
// is large enough, so the next key is one wrong key: one bell.
TEST(E2ESize, HalfKeysTypedDuringTheNoticeAreDroppedWhole) {
  for (const std::string typed : {"\x1b", "\xe8\x83", "\x1b[2", "\x1b]11;rgb:"}) {
    SCOPED_TRACE(testing::PrintToString(typed));
    PtySession s(InputKind::kTerminal, {SORAMINE_BINARY}, {20, 60});
    ASSERT_TRUE(s.WaitUntil([&] { return SizeNoticeShown(s, 20, 60); }, kStartTimeout)) << s.ScreenDump();
    s.SendKeys(typed);
    s.Settle(Millis(50));
    s.Resize({25, 80});
    ASSERT_TRUE(s.WaitUntil([&] { return MainMenuShown(s); }, kScreenTimeout)) << s.ScreenDump();
    s.SendKeys("x");
    s.Settle(Millis(600));
    EXPECT_EQ(s.BellCount(), 1);
    EXPECT_TRUE(s.Running());
  }
}

// The end of input finishes what is held: a lone Esc or a cut-off character as
// the last bytes of a pipe is still one wrong key, a bell, before the program ends.
TEST(E2EInput, TheLastHalfKeyBeforeTheEndOfInputIsAKey) {
  for (const std::string typed : {"\x1b", "\xe8\x83", "\x1b[2"}) {
    SCOPED_TRACE(testing::PrintToString(typed));
    PtySession s(InputKind::kPipe);
    ASSERT_TRUE(WaitForMainMenu(s));
    s.SendKeys(typed);
    s.CloseInput();
    EXPECT_TRUE(ExitedWith(s.WaitExit(kScreenTimeout), 0));
    EXPECT_EQ(s.BellCount(), 1);
  }
}

// Run from the main menu to a result screen with the score 20: keys typed ahead.
testing::AssertionResult ToResultScreen(PtySession& s) {
  std::string keys = "2a1";
  for (int item = 2; item <= 20; ++item) keys += "\r1";
  s.SendKeys(keys);
  const std::string prompt = ContentLines("result.txt", "result.prompt").at(0);
  if (s.WaitUntil([&] { return TextMatches(s, 24, 5, prompt); }, Millis(90'000))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no result screen\n" << s.ScreenDump();
}

struct ResizeCase {
  const char* name;
  bool on_result_screen;
  TerminalSize small;
  TerminalSize large;  // after the small one; the screen is compared on its top-left 25 x 80
};

std::ostream& operator<<(std::ostream& os, const ResizeCase& c) { return os << c.name; }

class E2EResize : public testing::TestWithParam<ResizeCase> {};

TEST_P(E2EResize, LargeSmallLargeShowsTheSameScreenAgainAndGoesOn) {
  const ResizeCase& c = GetParam();
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  if (c.on_result_screen) {
    ASSERT_TRUE(ToResultScreen(s));
  }
  s.Settle(Millis(100));
  const Snapshot before = TakeSnapshot(s);
  const CursorPos cursor = s.Cursor();
  const int bells = s.BellCount();

  s.Resize(c.small);
  ASSERT_TRUE(s.WaitUntil([&] { return SizeNoticeShown(s, c.small.rows, c.small.cols); }, kScreenTimeout))
      << s.ScreenDump();
  s.Resize(c.large);
  ASSERT_TRUE(s.WaitUntil([&] { return SameScreen(s, before); }, kScreenTimeout)) << ShowsAgain(s, before).message();
  s.Settle(Millis(100));
  EXPECT_TRUE(ShowsAgain(s, before));
  EXPECT_EQ(s.Cursor(), cursor);
  EXPECT_TRUE(EveryCellOnBlack(s, 1, PtySession::kRows));
  EXPECT_EQ(s.BellCount(), bells) << "a repaint rings no bell";

  // Keys go on where the screen was: w leaves the result for the menu, 4 ends.
  if (c.on_result_screen) {
    s.SendKeys("w");
    ASSERT_TRUE(s.WaitUntil([&] { return MainMenuShown(s); }, kScreenTimeout)) << s.ScreenDump();
  }
  s.SendKeys("4");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kScreenTimeout), 0));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, E2EResize,
    testing::Values(ResizeCase{"MainMenu", false, {20, 60}, {25, 80}},
                    ResizeCase{"MainMenuNarrowThenLarger", false, {30, 79}, {30, 100}},
                    ResizeCase{"ResultScreen", true, {25, 40}, {25, 80}}),
    [](const testing::TestParamInfo<ResizeCase>& test) { return std::string(test.param.name); });

// A window made larger or smaller while it stays large enough is drawn again in full:
// terminals clear or reflow their cells on a resize.
TEST(E2ESize, EveryResizeThatFitsRedrawsTheScreen) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.Settle(Millis(100));
  const Snapshot menu = TakeSnapshot(s);
  s.FeedTerminal("\x1b[10;30Hjunk\x1b[18;49H");  // what a reflow could leave
  const std::size_t mark = s.Output().size();
  s.Resize({25, 90});
  ASSERT_TRUE(s.WaitUntil([&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos &&
                                       SameScreen(s, menu); },
                          kScreenTimeout))
      << ShowsAgain(s, menu).message();
}

// ---- Light themes: every cell on black, on every screen ----

// GNU screen without "defbce" (its default) erases in its own default colours:
// the program paints the black itself, and every cell is still on black. screenrc
// is the configuration screen starts with, empty for none; `inherited` what its
// window inherits besides; `window` what runs in it.
void ExpectEveryCellOnBlackInsideGnuScreen(const std::string& screenrc, const std::vector<std::string>& inherited = {},
                                           const std::vector<std::string>& window = {SORAMINE_BINARY}) {
  if (std::system("command -v screen >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "GNU screen is not installed (scripts/install-deps installs it)";
  }
  char dir[] = "/tmp/soramine-screen.XXXXXX";  // screen's sockets, for this test alone
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string config = "/dev/null";
  if (!screenrc.empty()) {
    config = std::string(dir) + "/screenrc";
    std::ofstream(config) << screenrc;
  }
  {
    std::vector<std::string> command = {"/usr/bin/env", std::string("SCREENDIR=") + dir};
    command.insert(command.end(), inherited.begin(), inherited.end());
    command.insert(command.end(), {"screen", "-c", config, "-q"});
    command.insert(command.end(), window.begin(), window.end());
    PtySession s(InputKind::kTerminal, command);
    ASSERT_TRUE(WaitForMainMenu(s));
    s.Settle(Millis(200));
    EXPECT_TRUE(EveryCellOnBlack(s, 1, 24)) << "main menu";
    const std::string hint = ContentLines("preface.txt", "preface.return_hint").at(0);
    s.SendKeys("1");
    ASSERT_TRUE(s.WaitUntil([&] { return TextMatches(s, 22, 21, hint); }, kScreenTimeout)) << s.ScreenDump();
    s.Settle(Millis(200));
    EXPECT_TRUE(EveryCellOnBlack(s, 1, 24)) << "preface";
  }
  // Hung up, screen only detaches (its default): the session is ended here, so that
  // no screen and no soramine outlive the test.
  const std::string screen = std::string("SCREENDIR=") + dir + " screen";
  std::system((screen + " -X quit >/dev/null 2>&1").c_str());
  const auto gone = [&] { return std::system((screen + " -ls | grep -q 'No Sockets found'").c_str()) == 0; };
  bool ended = gone();
  for (const auto until = std::chrono::steady_clock::now() + Millis(5000);
       !ended && std::chrono::steady_clock::now() < until; ended = gone()) {
    std::this_thread::sleep_for(Millis(50));
  }
  EXPECT_TRUE(ended) << "a screen session outlived the test";
  std::system(("rm -rf " + std::string(dir)).c_str());
}

TEST(E2EBackground, InsideGnuScreenWithItsDefaultsEveryCellIsOnBlack) { ExpectEveryCellOnBlackInsideGnuScreen(""); }

// A .screenrc that names another terminal type: TERM no longer says screen, STY does.
TEST(E2EBackground, InsideGnuScreenCalledXtermEveryCellIsOnBlack) {
  ExpectEveryCellOnBlackInsideGnuScreen("term xterm-256color\n");
}

// GNU screen started inside tmux: its window inherits TMUX, and the screen in the
// way is GNU screen's.
TEST(E2EBackground, InsideGnuScreenInsideTmuxEveryCellIsOnBlack) {
  ExpectEveryCellOnBlackInsideGnuScreen("", {"TMUX=/tmp/tmux-0/default,4242,0"});
}

// Emacs' terminal (TERM=eterm-color) erases in its default colours, as GNU screen
// does: here screen stands in for it, hidden from the program (no STY), which goes
// by what the terminal database says of eterm-color (no bce; or no description).
TEST(E2EBackground, UnderEmacsTerminalsNameEveryCellIsOnBlack) {
  ExpectEveryCellOnBlackInsideGnuScreen("", {}, {"/usr/bin/env", "-u", "STY", "TERM=eterm-color", SORAMINE_BINARY});
}

// ... also where Emacs runs inside tmux, and its terminal inherits TMUX.
TEST(E2EBackground, UnderEmacsTerminalsNameInsideTmuxEveryCellIsOnBlack) {
  ExpectEveryCellOnBlackInsideGnuScreen("", {"TMUX=/tmp/tmux-0/default,4242,0"},
                                        {"/usr/bin/env", "-u", "STY", "TERM=eterm-color", SORAMINE_BINARY});
}

TEST(E2EBackground, EveryCellOfEveryScreenIsOnBlack) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.Settle(Millis(100));
  EXPECT_TRUE(EveryCellOnBlack(s, 1, 25)) << "main menu";

  const auto step = [&](const std::string& keys, const std::function<bool()>& shown, const char* screen) {
    const std::size_t mark = s.Output().size();
    s.SendKeys(keys);
    ASSERT_TRUE(s.WaitUntil([&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos &&
                                         shown(); },
                            kScreenTimeout))
        << screen << "\n"
        << s.ScreenDump();
    s.Settle(Millis(100));
    EXPECT_TRUE(EveryCellOnBlack(s, 1, 25)) << screen;
  };
  const std::string hint = ContentLines("preface.txt", "preface.return_hint").at(0);
  const std::string diagnosis = ContentLines("diagnosis-menu.txt", "diagnosis.prompts").at(1);
  step("1", [&] { return TextMatches(s, 22, 21, hint); }, "preface");
  step("\r2", [&] { return TextMatches(s, 20, 20, diagnosis); }, "diagnosis menu");
  step("b", [&] { return GlossaryShown(s); }, "glossary");
  step("z", [&] { return MainMenuShown(s); }, "main menu again");
  const std::string answer_prompt = ContentLines("quiz-prompts.txt", "quiz.answer_prompt").at(1);
  const std::string next_prompt = ContentLines("quiz-prompts.txt", "quiz.next_question_prompt").at(0);
  step("2a", [&] { return TextMatches(s, 17, 25, answer_prompt); }, "item 1");
  step("1", [&] { return TextMatches(s, 17, 45, next_prompt); }, "next-question prompt");
  s.SendKeys("\r0");
  for (int item = 3; item <= 20; ++item) s.SendKeys("\r0");
  const std::string result_prompt = ContentLines("result.txt", "result.prompt").at(0);
  ASSERT_TRUE(s.WaitUntil([&] { return TextMatches(s, 24, 5, result_prompt); }, Millis(90'000))) << s.ScreenDump();
  s.Settle(Millis(100));
  EXPECT_TRUE(EveryCellOnBlack(s, 1, 25)) << "result screen";
  step("w", [&] { return MainMenuShown(s); }, "main menu after the result");

  s.SendKeys("4");
  ASSERT_TRUE(ExitedWith(s.WaitExit(kScreenTimeout), 0));
  EXPECT_TRUE(EveryCellOnBlack(s, 1, 17)) << "the closing note stays on its black";
  for (int row = 18; row <= 25; ++row) {
    EXPECT_TRUE(LookIs(s, row, 1, 80, kTerminalColours)) << "below the note the terminal's own colours, row " << row;
  }
}

// ---- Ways out ----

struct WayOut {
  const char* name;
  InputKind input;
  std::string keys_first;  // from the main menu, before the way out
  std::function<void(PtySession&)> leave;
  CursorPos cursor;  // column 1 of the line below everything drawn
};

std::ostream& operator<<(std::ostream& os, const WayOut& w) { return os << w.name; }

class E2EWayOut : public testing::TestWithParam<WayOut> {};

TEST_P(E2EWayOut, LeavesTheCursorBelowTheScreenInTheTerminalsColours) {
  const WayOut& w = GetParam();
  PtySession s(w.input);
  ASSERT_TRUE(WaitForMainMenu(s));
  if (!w.keys_first.empty()) {
    s.SendKeys(w.keys_first);
    ASSERT_TRUE(s.WaitUntil([&] { return GlossaryShown(s); }, kScreenTimeout)) << s.ScreenDump();
  }
  s.Settle(Millis(100));
  w.leave(s);
  ASSERT_TRUE(s.WaitExit(kExitTimeout).has_value()) << s.ScreenDump();
  EXPECT_EQ(s.Cursor(), w.cursor) << s.ScreenDump();
  EXPECT_TRUE(EveryCellOnBlack(s, 1, w.cursor.row - 1)) << "the screen stays as it was";
  for (int row = w.cursor.row; row <= PtySession::kRows; ++row) {
    EXPECT_TRUE(LookIs(s, row, 1, 80, kTerminalColours)) << "row " << row;
  }
  EXPECT_TRUE(GivenBack(s));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, E2EWayOut,
    testing::Values(WayOut{"CtrlC", InputKind::kTerminal, "", [](PtySession& s) { s.SendKeys("\x03"); }, {23, 1}},
                    WayOut{"Sigterm", InputKind::kTerminal, "", [](PtySession& s) { s.Signal(SIGTERM); }, {23, 1}},
                    WayOut{"Sighup", InputKind::kTerminal, "", [](PtySession& s) { s.Signal(SIGHUP); }, {23, 1}},
                    WayOut{"StdinClosed", InputKind::kPipe, "", [](PtySession& s) { s.CloseInput(); }, {23, 1}},
                    // The glossary's hint stands on row 24: the way out is the last row.
                    WayOut{"CtrlCOnTheGlossary", InputKind::kTerminal, "3",
                           [](PtySession& s) { s.SendKeys("\x03"); }, {25, 1}}),
    [](const testing::TestParamInfo<WayOut>& test) { return std::string(test.param.name); });

// Keys typed while the closing note types itself in were meant for this program:
// the shell that reads the terminal next never sees them.
TEST(E2ETypeAhead, KeysTypedDuringTheClosingNoteNeverReachTheNextReader) {
  PtySession s(InputKind::kTerminal,
               {"/bin/sh", "-c", "\"$0\"; echo; echo READY; IFS= read -r line; echo \"READ[$line]\"", SORAMINE_BINARY});
  ASSERT_TRUE(WaitForMainMenu(s));
  const std::string first = ContentLines("closing.txt", "closing.note").at(0);
  s.SendKeys("4");
  ASSERT_TRUE(s.WaitUntil([&] { return TextMatches(s, 7, 10, first.substr(0, 7)); }, kScreenTimeout))
      << s.ScreenDump();
  s.SendKeys("echo X\r\x04");  // a command, and Ctrl-D that would close a shell
  ASSERT_TRUE(s.WaitUntil([&] { return s.Output().find("READY") != std::string::npos; }, kScreenTimeout))
      << s.ScreenDump();
  s.SendKeys("Y\r");
  ASSERT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0)) << s.ScreenDump();
  EXPECT_NE(s.Output().find("READ[Y]"), std::string::npos) << s.Output().substr(s.Output().rfind("READY"));
}

// ---- Non-blocking standard input ----

TEST(E2EInput, ATerminalLeftNonBlockingIsWaitedFor) {
  PtySession s(InputKind::kNonBlockingTerminal);
  ASSERT_TRUE(WaitForMainMenu(s));
  s.Settle(Millis(300));
  ASSERT_TRUE(s.Running()) << "ended at once: " << DescribeStatus(s.WaitExit(Millis(0)));
  const std::optional<ProcessState> process = ReadProcess(s.ProgramPid());
  ASSERT_TRUE(process);
  EXPECT_NE(process->state, 'R') << "it waits without spinning";
  const int bells = s.BellCount();
  s.SendKeys("x");
  ASSERT_TRUE(s.WaitUntil([&] { return s.BellCount() == bells + 1 && MainMenuShown(s); }, kScreenTimeout));
  s.SendKeys("4");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kScreenTimeout), 0));
}

// ---- Output the terminal does not take ----

struct BlockedCase {
  const char* name;
  InputKind input;
  int sig;
};

std::ostream& operator<<(std::ostream& os, const BlockedCase& c) { return os << c.name; }

class E2EBlockedOutput : public testing::TestWithParam<BlockedCase> {};

// Nobody reads the terminal (a stalled connection, a paused terminal) while the
// screen is drawn again and again: an end request ends the program at once, the
// output it could not send is discarded, and when the terminal reads again it
// finds the exit bytes. A stop stops it at once.
TEST_P(E2EBlockedOutput, AnEndOrAStopIsNotHeldUpByOutput) {
  const BlockedCase& c = GetParam();
  PtySession s(c.input);
  ASSERT_TRUE(WaitForMainMenu(s));
  for (int i = 1; i <= 40; ++i) {  // a repaint each, never read; 80 columns last
    s.Resize({25, 80 + i % 2});
    std::this_thread::sleep_for(Millis(20));
  }
  std::this_thread::sleep_for(Millis(500));
  const std::optional<ProcessState> blocked = ReadProcess(s.ProgramPid());
  ASSERT_TRUE(blocked);
  ASSERT_EQ(blocked->state, 'S') << "not waiting for the terminal";

  s.Signal(c.sig);
  const auto asked = std::chrono::steady_clock::now();
  const auto acted = [&] {
    const std::optional<ProcessState> p = ReadProcess(s.ProgramPid());
    return !p || p->state == (c.sig == SIGTSTP ? 'T' : 'Z');
  };
  while (!acted() && std::chrono::steady_clock::now() - asked < Millis(3000)) std::this_thread::sleep_for(Millis(10));
  EXPECT_TRUE(acted()) << "still " << ReadProcess(s.ProgramPid())->state;
  EXPECT_LT(std::chrono::steady_clock::now() - asked, Millis(1000));
  if (c.sig == SIGTSTP) return;
  const std::optional<int> status = s.WaitExit(kExitTimeout);
  EXPECT_TRUE(status && (c.sig == SIGINT ? ExitedWith(status, 0) : WIFSIGNALED(*status) && WTERMSIG(*status) == c.sig))
      << DescribeStatus(status);
  EXPECT_TRUE(GivenBack(s)) << s.ScreenDump();
  EXPECT_TRUE(ModesAsBefore(s));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, E2EBlockedOutput,
    testing::Values(BlockedCase{"Sigterm", InputKind::kTerminal, SIGTERM},
                    BlockedCase{"SighupNonBlocking", InputKind::kNonBlockingTerminal, SIGHUP},
                    BlockedCase{"SigintNonBlocking", InputKind::kNonBlockingTerminal, SIGINT},
                    BlockedCase{"Sigtstp", InputKind::kJobControl, SIGTSTP}),
    [](const testing::TestParamInfo<BlockedCase>& test) { return std::string(test.param.name); });

// ---- Deaths by signal ----

// A terminal far behind the program's output when the end comes (its queue full
// of screens it has not read): the exit bytes wait for room, and a signal
// meanwhile (a resize) does not make the program give up at once and discard
// those screens.
TEST(E2EExitWrite, ASignalDuringItKeepsTheScreensNotYetRead) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.Settle(Millis(100));
  const int bells = s.BellCount();
  s.SendKeys(std::string(40, '5'));  // forty wrong keys: a bell and a menu each, more than the terminal holds
  std::this_thread::sleep_for(Millis(300));  // unread
  s.Signal(SIGTERM);
  // The screen being drawn is given up after 200 ms without progress; then the
  // exit bytes wait, for 200 ms more at most, and the resize comes among them.
  std::this_thread::sleep_for(Millis(230));
  s.Signal(SIGWINCH);
  std::this_thread::sleep_for(Millis(20));
  const std::optional<int> status = s.WaitExit(kExitTimeout);  // the terminal reads again
  ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << DescribeStatus(status);
  EXPECT_GE(s.BellCount(), bells + 10) << "the screens not yet read were discarded";
  EXPECT_TRUE(GivenBack(s)) << s.ScreenDump();
}

class E2EDeath : public testing::TestWithParam<int> {};

// Every signal whose default ends the program, from outside or as a fault of its
// own: the terminal given back (modes, autowrap, colours, the cursor below the
// screen), then the death by that same signal. No core file is left behind.
TEST_P(E2EDeath, GivesTheTerminalBackThenDiesByTheSameSignal) {
  const int sig = GetParam();
  PtySession s(InputKind::kTerminal, {"/bin/sh", "-c", "ulimit -c 0; exec \"$0\"", SORAMINE_BINARY});
  ASSERT_TRUE(WaitForMainMenu(s));
  s.Settle(Millis(100));
  s.Signal(sig);
  const std::optional<int> status = s.WaitExit(kExitTimeout);
  ASSERT_TRUE(status && WIFSIGNALED(*status)) << DescribeStatus(status);
  EXPECT_EQ(WTERMSIG(*status), sig) << DescribeStatus(status);
  EXPECT_EQ(s.Cursor(), (CursorPos{23, 1})) << s.ScreenDump();
  EXPECT_TRUE(ModesAsBefore(s));
  EXPECT_TRUE(GivenBack(s));
}

INSTANTIATE_TEST_SUITE_P(Signals, E2EDeath,
                         testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ,
                                         SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
                                         SIGRTMIN + 3, SIGRTMAX),
                         [](const testing::TestParamInfo<int>& test) {
                           std::string name = sigabbrev_np(test.param) != nullptr ? sigabbrev_np(test.param) : "RT";
                           return name + std::to_string(test.param);
                         });

}  // namespace
}  // namespace e2e

