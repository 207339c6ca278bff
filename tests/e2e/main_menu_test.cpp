// The main menu as a user sees it, and every way the program can end.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>
#include <vector>

#include "pty_session.h"
#include "screen_checks.h"

namespace e2e {
namespace {

const std::string kEraseDisplay = "\x1b[2J";

// The whole framed menu: frame pieces, corners, title, labels and prompt with their looks.
void ExpectMainMenu(const PtySession& s) {
  const Look frame{kCyan, kBlack, false, false};
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{{5, 5}, {5, 63}, {22, 5}, {22, 63}}) {
    EXPECT_TRUE(TextIsAt(s, row, col, "☆")) << "corner (" << row << ", " << col << ")";
    EXPECT_TRUE(LookIs(s, row, col, 1, frame));
  }
  // Top edge left and right of the title, the whole bottom edge, both sides.
  EXPECT_TRUE(TextIsAt(s, 5, 7, Repeat("－", 6)));
  EXPECT_TRUE(TextIsAt(s, 5, 33, Repeat("－", 15)));
  EXPECT_TRUE(TextIsAt(s, 22, 7, Repeat("－", 28)));
  EXPECT_TRUE(LookIs(s, 22, 7, 56, frame));
  for (int row = 6; row <= 21; ++row) {
    EXPECT_TRUE(TextIsAt(s, row, 5, "｜")) << "left edge, row " << row;
    EXPECT_TRUE(TextIsAt(s, row, 63, "｜")) << "right edge, row " << row;
    EXPECT_TRUE(LookIs(s, row, 63, 1, frame));
  }
  EXPECT_TRUE(BlankAt(s, 5, 65, 80));

  const std::string title = ContentLines("main-menu.txt", "main_menu.title").at(0);
  EXPECT_TRUE(TextIsAt(s, 5, 20, title));
  EXPECT_TRUE(LookIs(s, 5, 20, ConsoleColumns(title), Look{kWhite, kBlack, true, false}));

  const std::vector<std::string> labels = ContentLines("main-menu.txt", "main_menu.labels");
  const int label_rows[] = {8, 10, 12, 15};
  ASSERT_EQ(labels.size(), 4u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_TRUE(TextIsAt(s, label_rows[i], 20, labels[i]));
    EXPECT_TRUE(LookIs(s, label_rows[i], 20, ConsoleColumns(labels[i]), Look{kWhite, kBlack, false, false}))
        << "label " << i + 1 << " must be plain white, not underlined like the title before it";
  }
  const std::string prompt = ContentLines("main-menu.txt", "main_menu.prompt").at(0);
  EXPECT_TRUE(TextIsAt(s, 18, 20, prompt));
  EXPECT_TRUE(LookIs(s, 18, 20, ConsoleColumns(prompt), Look{kYellow, kBlack, false, false}));
  // Inside the frame nothing else is written.
  for (int row : {6, 7, 9, 11, 13, 14, 16, 17, 19, 20, 21}) EXPECT_TRUE(BlankAt(s, row, 7, 62));
}

TEST(E2EMainMenu, FramedMenuInItsPositionsAndColours) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  ExpectMainMenu(s);
  EXPECT_EQ(s.Cursor(), (CursorPos{18, 49})) << "waiting right after the prompt";
  EXPECT_EQ(s.BellCount(), 0);
  EXPECT_TRUE(s.Running());
}

struct WrongKey {
  const char* name;
  std::string bytes;
  int bells;  // one per byte the key delivers in Shift_JIS
};

// Each key in turn at the main menu: its bells, then the menu again, unechoed.
void ExpectWrongKeys(const std::vector<WrongKey>& keys) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  for (const WrongKey& key : keys) {
    SCOPED_TRACE(key.name);
    const int bells_before = s.BellCount();
    const std::size_t mark = s.Output().size();
    const bool printable = static_cast<unsigned char>(key.bytes[0]) > ' ';
    bool echoed = false;  // the key seen on the prompt's row at any moment
    s.SendKeys(key.bytes);
    ASSERT_TRUE(s.WaitUntil(
        [&] {
          if (printable && s.RowText(18).find(key.bytes) != std::string::npos) echoed = true;
          const std::string_view since = s.OutputSince(mark);
          return s.BellCount() == bells_before + key.bells && since.find(kEraseDisplay) != std::string_view::npos &&
                 since.rfind(kEraseDisplay) > since.rfind('\a') && MainMenuShown(s);
        },
        kScreenTimeout))
        << s.ScreenDump();
    s.Settle(Millis(100));
    EXPECT_EQ(s.BellCount(), bells_before + key.bells);
    ExpectMainMenu(s);
    EXPECT_FALSE(echoed) << "the menu reads its key without echo";
  }
  EXPECT_TRUE(s.Running());
}

TEST(E2EMainMenu, WrongKeysRingTheBellAndRedrawTheMenu) {
  ExpectWrongKeys({
      {"letter", "x", 1},          {"digit 5", "5", 1},       {"digit 0", "0", 1}, {"upper case", "A", 1},
      {"space", " ", 1},           {"Enter", "\r", 1},        {"lone Escape", "\x1b", 1},
      {"full-width digit 1", "１", 2},  // two Shift_JIS bytes, two keys
      // A key that sends an escape sequence is one key, whatever digits it holds.
      {"F5", "\x1b[15~", 1},        {"F1", "\x1bOP", 1},       {"arrow up", "\x1b[A", 1},
      {"Home", "\x1b[H", 1},        {"Ctrl+Left", "\x1b[1;5D", 1},
      {"Esc and a letter together (Alt+x)", "\x1b" "x", 2},
  });
}

// Keys as terminals other than xterm send them (tmux and screen, the Linux
// console, rxvt): one wrong key each all the same.
TEST(E2EMainMenu, OtherTerminalsKeySequencesAreOneWrongKeyEach) {
  ExpectWrongKeys({
      {"Home (tmux)", "\x1b[1~", 1},
      {"End (tmux)", "\x1b[4~", 1},
      {"F1 (Linux console)", "\x1b[[A", 1},
      {"Shift+Delete (rxvt)", "\x1b[3$", 1},
      // The 8-bit CSI of a terminal set to send it (U+009B): F12's "4" ends nothing.
      {"F12 (8-bit CSI as UTF-8)", "\xc2\x9b" "24~", 1},
      // A cursor report: xterm's Ctrl+F3 has the same form, so it counts as a key.
      {"cursor position reply", "\x1b[24;80R", 1},
      // The quit key is a plain one: no quit, no core.
      {"Ctrl-\\", "\x1c", 1},
  });
}

// Reports and replies a terminal sends when something else left focus or mouse
// reporting on, or queried it, are no keys the person pressed: no bell, no redraw,
// whole or split on their way, in 7-bit or 8-bit form; a key after them still
// counts. An X10 click at row 1, column 20 carries the byte "4", column 17 "1".
TEST(E2EMainMenu, TerminalReportsAndRepliesAreNoKeys) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> reports = {
      {"focus in and out", {"\x1b[I\x1b[O"}},
      {"focus in and out, 8-bit", {"\xc2\x9bI\xc2\x9bO"}},
      {"X10 mouse click (column 20)", {"\x1b[M 4!"}},
      {"X10 mouse release (column 17)", {"\x1b[M#1!"}},
      {"X10 mouse click split on its way", {"\x1b[M 4", "!"}},
      {"SGR mouse click and release", {"\x1b[<0;20;1M\x1b[<0;20;1m"}},
      {"OSC colour reply to BEL", {"\x1b]11;rgb:0000/0000/0000\x07"}},
      {"OSC colour reply to ST, split", {"\x1b]10;rgb:ff", "ff/ffff/ffff\x1b\\"}},
      {"DCS status reply", {"\x1bP1$r0;37;40m\x1b\\"}},
      {"XTVERSION reply", {"\x1bP>|XTerm(390)\x1b\\"}},
      {"device attributes reply", {"\x1b[?64;1;2;6;22c"}},
  };
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  for (const auto& [name, pieces] : reports) {
    SCOPED_TRACE(name);
    const int bells_before = s.BellCount();
    const std::size_t mark = s.Output().size();
    for (const std::string& piece : pieces) {
      s.SendKeys(piece);
      s.Settle(Millis(250));
    }
    s.Settle(Millis(500));  // past the time a held sequence waits for its rest
    EXPECT_EQ(s.BellCount(), bells_before);
    EXPECT_EQ(s.OutputSince(mark), "") << "nothing drawn again";
    ExpectMainMenu(s);
  }
  const int bells_before = s.BellCount();
  s.SendKeys("x");
  EXPECT_TRUE(s.WaitUntil([&] { return s.BellCount() == bells_before + 1; }, kScreenTimeout)) << s.ScreenDump();
  EXPECT_TRUE(s.Running());
}

// A key sequence split on its way by more than the 100 ms wait (ssh over a slow
// link): the rest that follows soon after belongs to it, so F12's "4" does not
// end the program and Ctrl+Up's "1" opens no preface.
TEST(E2EMainMenu, AKeySequenceSplitByADelayIsStillOneWrongKey) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  const std::vector<std::pair<std::string, std::string>> splits = {
      {"\x1b[2", "4~"}, {"\x1b[1;5", "A"}, {"\x1b[", "24~"}, {"\x1b", "[1;5A"}, {"\xc2\x9b" "2", "4~"}};
  for (const auto& [first, rest] : splits) {
    SCOPED_TRACE(testing::PrintToString(first + rest));
    const int bells_before = s.BellCount();
    const std::size_t mark = s.Output().size();
    s.SendKeys(first);
    s.Settle(Millis(250));
    s.SendKeys(rest);
    ASSERT_TRUE(s.WaitUntil(
        [&] {
          const std::string_view since = s.OutputSince(mark);
          return s.BellCount() == bells_before + 1 && since.rfind(kEraseDisplay) != std::string_view::npos &&
                 since.rfind(kEraseDisplay) > since.rfind('\a') && MainMenuShown(s);
        },
        kScreenTimeout))
        << s.ScreenDump();
    s.Settle(Millis(600));
    EXPECT_EQ(s.BellCount(), bells_before + 1);
    ExpectMainMenu(s);
  }
  EXPECT_TRUE(s.Running());
}

TEST(E2EMainMenu, Key4ShowsTheClosingNoteAndEndsWithStatus0) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("4");
  const std::optional<int> status = s.WaitExit(kScreenTimeout);
  ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << "\n" << s.ScreenDump();

  // The frame and the note stay on screen after the end.
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{{5, 5}, {5, 59}, {16, 5}, {16, 59}}) {
    EXPECT_TRUE(TextIsAt(s, row, col, "☆")) << "corner (" << row << ", " << col << ")";
  }
  EXPECT_TRUE(LookIs(s, 5, 5, 1, kPlain));  // the closing frame is in attribute 0
  const std::vector<std::string> note = ContentLines("closing.txt", "closing.note");
  ASSERT_EQ(note.size(), 8u);
  for (std::size_t i = 0; i < note.size(); ++i) {
    const int row = 7 + static_cast<int>(i);
    EXPECT_TRUE(TextIsAt(s, row, 10, note[i]));
    EXPECT_TRUE(LookIs(s, row, 10, ConsoleColumns(note[i]), Look{kCyan, kBlack, false, false}));
  }
  EXPECT_TRUE(BlankAt(s, 17, 1, 80));
  EXPECT_EQ(s.Cursor(), (CursorPos{18, 1}));
  EXPECT_EQ(s.BellCount(), 1);  // the closing screen's own bell

  // What the shell prints next comes in the terminal's own colours below the note.
  s.FeedTerminal("$ ");
  EXPECT_EQ(s.TextAt(18, 1, 2), "$ ");
  EXPECT_TRUE(LookIs(s, 18, 1, 2, kTerminalColours));
}

// ---- Every way out gives the terminal back as it was ----

struct ExitPath {
  const char* name;
  InputKind input;
  std::function<void(PtySession&)> act;  // from the main menu to the end
  std::optional<int> exit_code;          // nullopt: ended by the signal the test sent
  bool leaves_menu_on_screen;            // an interrupt keeps the screen as it is
};

std::ostream& operator<<(std::ostream& os, const ExitPath& p) { return os << p.name; }

class E2EExitPaths : public testing::TestWithParam<ExitPath> {};

TEST_P(E2EExitPaths, EndsAndLeavesTheTerminalAsItWas) {
  const ExitPath& path = GetParam();
  PtySession s(path.input);
  ASSERT_TRUE(WaitForMainMenu(s));
  if (path.input == InputKind::kTerminal) {
    // While it runs the keyboard is raw: no echo, no line editing.
    const termios running = s.ModesNow();
    EXPECT_EQ(running.c_lflag & (ECHO | ICANON), 0u);
  }
  path.act(s);
  const std::optional<int> status = s.WaitExit(kExitTimeout);
  ASSERT_TRUE(status.has_value()) << "the program did not end\n" << s.ScreenDump();
  if (path.exit_code) {
    EXPECT_TRUE(ExitedWith(status, *path.exit_code)) << DescribeStatus(status);
  } else {
    // SIGTERM and SIGHUP end the program by that same signal once the terminal is back.
    EXPECT_TRUE(WIFSIGNALED(*status)) << DescribeStatus(status);
  }
  if (path.leaves_menu_on_screen) {
    EXPECT_TRUE(MainMenuShown(s)) << "an interrupt keeps the screen as it is\n" << s.ScreenDump();
  }

  const termios before = s.ModesBefore();
  const termios after = s.ModesNow();
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  for (int i = 0; i < NCCS; ++i) EXPECT_EQ(after.c_cc[i], before.c_cc[i]) << "c_cc[" << i << "]";

  // Lines wrap again at the right margin, as the shell expects.
  s.FeedTerminal("\x1b[0m\x1b[24;79HXYZ");
  EXPECT_EQ(s.TextAt(24, 79, 2), "XY");
  EXPECT_EQ(s.TextAt(25, 1, 1), "Z") << "autowrap left off";
}

void PressKey4(PtySession& s) { s.SendKeys("4"); }
void CtrlC(PtySession& s) { s.SendKeys("\x03"); }
void CloseStdin(PtySession& s) { s.CloseInput(); }
void SendTerm(PtySession& s) { s.Signal(SIGTERM); }
void SendHangUp(PtySession& s) { s.Signal(SIGHUP); }

// Ctrl-C in the middle of the paced preface ends the program at once: the return
// hint, written only once all the paced text is out, never appears.
void CtrlCDuringPreface(PtySession& s) {
  s.SendKeys("1");
  ASSERT_TRUE(s.WaitUntil([&] { return TextMatches(s, 3, 5, "今回は"); }, kScreenTimeout)) << s.ScreenDump();
  s.SendKeys("\x03");
  ASSERT_TRUE(s.WaitExit(Millis(1000)).has_value()) << "Ctrl-C did not end the paced preface at once";
  const std::string hint = ContentLines("preface.txt", "preface.return_hint").at(0);
  EXPECT_FALSE(TextMatches(s, 22, 21, hint)) << s.ScreenDump();
}

INSTANTIATE_TEST_SUITE_P(
    AllWaysOut, E2EExitPaths,
    testing::Values(ExitPath{"Key4", InputKind::kTerminal, PressKey4, 0, false},
                    ExitPath{"CtrlCAtMenu", InputKind::kTerminal, CtrlC, 0, true},
                    ExitPath{"CtrlCDuringPreface", InputKind::kTerminal, CtrlCDuringPreface, 0, false},
                    ExitPath{"StdinClosed", InputKind::kPipe, CloseStdin, 0, true},
                    ExitPath{"Sigterm", InputKind::kTerminal, SendTerm, std::nullopt, true},
                    ExitPath{"Sighup", InputKind::kTerminal, SendHangUp, std::nullopt, true}),
    [](const testing::TestParamInfo<ExitPath>& test) { return std::string(test.param.name); });

// A terminal that goes away ends the program promptly instead of leaving it
// spinning on reads that fail.
TEST(E2EHangUp, ClosedTerminalEndsTheProgram) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.HangUp();
  EXPECT_TRUE(s.WaitExit(Millis(3000)).has_value()) << "still running after its terminal was closed";
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// Output that cannot be shown is a failure, not a success: the program ends at
// once with status 1 and gives the keyboard back.
struct ClosedOutput {
  const char* name;
  const char* shell;  // run by sh -c with $0 = the program
};

std::ostream& operator<<(std::ostream& os, const ClosedOutput& c) { return os << c.name; }

class E2EClosedOutput : public testing::TestWithParam<ClosedOutput> {};

TEST_P(E2EClosedOutput, EndsWithStatus1AndTheTerminalAsItWas) {
  PtySession s(InputKind::kTerminal, {"/bin/sh", "-c", GetParam().shell, SORAMINE_BINARY});
  const std::optional<int> status = s.WaitExit(Millis(1000));
  ASSERT_TRUE(status.has_value()) << "still running with nowhere to write";
  EXPECT_TRUE(ExitedWith(status, 1)) << DescribeStatus(status);
  const termios before = s.ModesBefore();
  const termios after = s.ModesNow();
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, E2EClosedOutput,
    testing::Values(ClosedOutput{"StdoutClosedAtStart", "exec \"$0\" >&-"},
                    // Every write fails (as on a terminal that has gone away), after raw mode is on.
                    ClosedOutput{"WritesFail", "exec \"$0\" >/dev/full"}),
    [](const testing::TestParamInfo<ClosedOutput>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace e2e
