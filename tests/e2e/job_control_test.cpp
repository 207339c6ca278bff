// The program under an interactive, job-controlling bash, as a user runs it: Ctrl-Z
// and fg, a job started with &, kill %1 on a stopped job, storms of stops and
// continues. And around it: no controlling terminal, closed descriptors, a pipe
// that closes, a terminal of unknown size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "process_checks.h"
#include "pty_session.h"
#include "screen_checks.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kEraseDisplay = "\x1b[2J";

// bash -i in the pseudo-terminal, with job control, no startup files and no history.
class Shell {
 public:
  Shell() : s(InputKind::kTerminal, {"/bin/bash", "--norc", "--noprofile", "-i", "+o", "history"}) {}

  // Types a command line and waits for `shown` in its output; the line is written
  // so that its own echo never shows that text ($? for the status, $((1+1)) for 2).
  testing::AssertionResult Shows(const std::string& line, const std::string& shown, Millis timeout = kScreenTimeout) {
    const std::size_t mark = s.Output().size();
    s.SendKeys(line + "\r");
    if (s.WaitUntil([&] { return s.OutputSince(mark).find(shown) != std::string_view::npos; }, timeout)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no " << shown << "\n" << s.ScreenDump();
  }
  // set -b: a job's end is reported at once, not at the next prompt.
  testing::AssertionResult Ready() { return Shows("set -b; echo READY-$((1+1))", "READY-2"); }

  // The job has ended (the shell may not have reaped it yet).
  bool Gone() const {
    const std::optional<ProcessState> p = ReadProcess(program);
    return !p || p->state == 'Z';
  }

  // Types `line` and checks that the job ends by `sig` within `limit`. The end is
  // read off the process: bash now and then misses the end of a job it has just
  // continued (it goes on listing it as stopped and never reaps it). Once bash has
  // reaped the job, its report (`report`) tells instead.
  testing::AssertionResult EndsBy(const std::string& line, int sig, const std::string& report, Millis limit) {
    const std::size_t mark = s.Output().size();
    s.SendKeys(line + "\r");
    if (!s.WaitUntil([&] { return Gone(); }, limit)) return testing::AssertionFailure() << "still running\n" << s.ScreenDump();
    const std::optional<ProcessState> p = ReadProcess(program);
    if (p) {
      if (WIFSIGNALED(p->wait_status) && WTERMSIG(p->wait_status) == sig) return testing::AssertionSuccess();
      return testing::AssertionFailure() << "ended with wait status " << p->wait_status;
    }
    if (s.WaitUntil([&] { return s.OutputSince(mark).find(report) != std::string_view::npos; }, kScreenTimeout)) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "reaped, but no " << report << "\n" << s.ScreenDump();
  }

  // Starts soramine in the foreground and waits for its main menu.
  testing::AssertionResult StartInForeground() {
    s.SendKeys(std::string(SORAMINE_BINARY) + "\r");
    if (!s.WaitUntil([&] { return MainMenuShown(s); }, kStartTimeout)) {
      return testing::AssertionFailure() << "no main menu\n" << s.ScreenDump();
    }
    program = FirstChild(s.ProgramPid());
    if (program < 0) return testing::AssertionFailure() << "no job";
    return testing::AssertionSuccess();
  }

  // The job is stopped and the shell has the terminal again: its "Stopped" line
  // stands below the menu's frame, on a terminal given back.
  testing::AssertionResult StoppedAndGivenBack(std::size_t mark) {
    const bool stopped = s.WaitUntil(
        [&] { return Stopped(program) && s.OutputSince(mark).find("Stopped") != std::string_view::npos; },
        kScreenTimeout);
    if (!stopped) return testing::AssertionFailure() << "not stopped\n" << s.ScreenDump();
    s.Settle(Millis(200));
    for (int row = 1; row <= 22; ++row) {
      if (s.RowText(row).find("Stopped") != std::string::npos) {
        return testing::AssertionFailure() << "the shell's line inside the menu\n" << s.ScreenDump();
      }
    }
    return GivenBack(s);
  }

  // fg: the menu drawn again from a clear, and the program stays running.
  testing::AssertionResult BroughtBack() {
    const std::size_t mark = s.Output().size();
    s.SendKeys("fg\r");
    const bool drawn = s.WaitUntil(
        [&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos && MainMenuShown(s); },
        kScreenTimeout);
    if (!drawn) return testing::AssertionFailure() << "no menu after fg\n" << s.ScreenDump();
    s.Settle(Millis(400));
    if (Stopped(program)) return testing::AssertionFailure() << "stopped again after fg";
    if (!MainMenuShown(s)) return testing::AssertionFailure() << "the menu went away\n" << s.ScreenDump();
    return testing::AssertionSuccess();
  }

  PtySession s;
  pid_t program = -1;
};

TEST(E2EJobControl, CtrlZAndAnOutsideStopBothStopAndFgDrawsAgainEachTime) {
  Shell sh;
  ASSERT_TRUE(sh.Ready());
  ASSERT_TRUE(sh.StartInForeground());
  std::size_t mark = sh.s.Output().size();
  sh.s.SendKeys("\x1a");  // Ctrl-Z
  ASSERT_TRUE(sh.StoppedAndGivenBack(mark));
  ASSERT_TRUE(sh.BroughtBack());

  mark = sh.s.Output().size();
  kill(sh.program, SIGTSTP);  // a second stop, from outside
  ASSERT_TRUE(sh.StoppedAndGivenBack(mark));
  ASSERT_TRUE(sh.BroughtBack());

  sh.s.SendKeys("4");  // keys still work: the closing note, status 0
  ASSERT_TRUE(sh.s.WaitUntil([&] { return sh.Gone(); }, kScreenTimeout));
  EXPECT_TRUE(sh.Shows("echo STATUS-$?", "STATUS-0"));
}

// The shell's modes as the program would leave them had it taken the terminal:
// bash itself moves between its line editor's modes and its cooked ones (ICANON,
// ECHO, ICRNL, VMIN; it reports a job while the test looks), but never touches
// what the program's raw mode also changes (IEXTEN, IXON, the quit key), nor the
// interrupt and suspend keys.
testing::AssertionResult ShellModesAsBefore(PtySession& s, const termios& shells) {
  const termios now = s.ModesNow();
  const auto same = [&](tcflag_t a, tcflag_t b, tcflag_t mask) { return (a & mask) == (b & mask); };
  const bool keys_same = now.c_cc[VQUIT] == shells.c_cc[VQUIT] && now.c_cc[VINTR] == shells.c_cc[VINTR] &&
                         now.c_cc[VSUSP] == shells.c_cc[VSUSP];
  if (same(now.c_lflag, shells.c_lflag, IEXTEN | ISIG) && same(now.c_iflag, shells.c_iflag, IXON | ISTRIP) &&
      keys_same) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the shell's modes changed: lflag " << now.c_lflag << " (was " << shells.c_lflag
                                     << "), iflag " << now.c_iflag << " (was " << shells.c_iflag << ")";
}

// Started with &: it draws nothing over the shell, and kill %1 ends it at once.
TEST(E2EJobControl, AJobStartedInTheBackgroundDrawsNothingAndEndsAtKill) {
  Shell sh;
  ASSERT_TRUE(sh.Ready());
  const termios shells = sh.s.ModesNow();
  const std::size_t mark = sh.s.Output().size();
  sh.s.SendKeys(std::string(SORAMINE_BINARY) + " &\r");
  ASSERT_TRUE(sh.Ready());
  sh.program = FirstChild(sh.s.ProgramPid());
  ASSERT_GT(sh.program, 0);
  ASSERT_TRUE(sh.s.WaitUntil([&] { return Stopped(sh.program); }, kScreenTimeout)) << "it waits stopped";
  EXPECT_TRUE(sh.Shows("jobs -l", "Stopped (tty output)")) << "stopped as for output to a terminal not its own";
  sh.s.Settle(Millis(300));
  EXPECT_EQ(sh.s.OutputSince(mark).find(kEraseDisplay), std::string_view::npos) << sh.s.ScreenDump();
  EXPECT_FALSE(MainMenuShown(sh.s));
  EXPECT_TRUE(ShellModesAsBefore(sh.s, shells));

  const auto asked = Clock::now();
  EXPECT_TRUE(sh.EndsBy("kill %1", SIGTERM, "Terminated", Millis(3000)));
  EXPECT_LT(Clock::now() - asked, Millis(1500));
  EXPECT_TRUE(GivenBack(sh.s));
}

// ... and brought to the foreground it takes the terminal and works.
TEST(E2EJobControl, AJobStartedInTheBackgroundRunsOnceBroughtToTheForeground) {
  Shell sh;
  ASSERT_TRUE(sh.Ready());
  sh.s.SendKeys(std::string(SORAMINE_BINARY) + " &\r");
  ASSERT_TRUE(sh.Ready());
  sh.program = FirstChild(sh.s.ProgramPid());
  ASSERT_TRUE(sh.s.WaitUntil([&] { return Stopped(sh.program); }, kScreenTimeout));
  ASSERT_TRUE(sh.BroughtBack());
  sh.s.SendKeys("4");
  ASSERT_TRUE(sh.s.WaitUntil([&] { return sh.Gone(); }, kScreenTimeout));
  EXPECT_TRUE(sh.Shows("echo STATUS-$?", "STATUS-0"));
}

struct EndCase {
  const char* name;
  const char* signal;
  int number;
  const char* status;  // as the shell reports the job's end, or $? after fg
  bool continued;      // bash continues a stopped job only for TERM and HUP
};

class E2EStoppedJob : public testing::TestWithParam<EndCase> {};

// For TERM and HUP bash sends the signal, then SIGCONT: the program wakes in the
// background and must end there, without taking the terminal. Any other end
// request waits for fg, and then ends the program before anything is drawn again.
TEST_P(E2EStoppedJob, EndsAtKillFromTheShell) {
  Shell sh;
  ASSERT_TRUE(sh.Ready());
  ASSERT_TRUE(sh.StartInForeground());
  const std::size_t mark = sh.s.Output().size();
  kill(sh.program, SIGTSTP);
  ASSERT_TRUE(sh.StoppedAndGivenBack(mark));
  const auto asked = Clock::now();
  if (GetParam().continued) {
    EXPECT_TRUE(sh.EndsBy(std::string("kill -") + GetParam().signal + " %1", GetParam().number, GetParam().status,
                          Millis(3000)));
    EXPECT_LT(Clock::now() - asked, Millis(1500));
  } else {
    ASSERT_TRUE(sh.Shows(std::string("kill -") + GetParam().signal + " %1; echo SENT-$((1+1))", "SENT-2"));
    const std::size_t fg = sh.s.Output().size();
    sh.s.SendKeys("fg\r");
    ASSERT_TRUE(sh.s.WaitUntil([&] { return sh.Gone(); }, Millis(3000))) << sh.s.ScreenDump();
    EXPECT_TRUE(sh.Shows("echo STATUS-$?", GetParam().status));
    EXPECT_EQ(sh.s.OutputSince(fg).find(kEraseDisplay), std::string_view::npos) << "drawn again before the end";
  }
  EXPECT_TRUE(GivenBack(sh.s));
  EXPECT_TRUE(sh.Gone()) << "still there";
}

std::ostream& operator<<(std::ostream& os, const EndCase& c) { return os << c.name; }

INSTANTIATE_TEST_SUITE_P(Signals, E2EStoppedJob,
                         testing::Values(EndCase{"Term", "TERM", SIGTERM, "Terminated", true},
                                         EndCase{"Hup", "HUP", SIGHUP, "Hangup", true},
                                         EndCase{"Int", "INT", SIGINT, "STATUS-0", false},
                                         EndCase{"Usr1", "USR1", SIGUSR1, "STATUS-138", false}),
                         [](const testing::TestParamInfo<EndCase>& test) { return std::string(test.param.name); });

// Stopped (by Ctrl-Z, or by SIGSTOP, which cannot be caught), then continued with
// bg: in the background it neither writes nor touches the shell's modes; it stops
// again at once and waits for fg.
struct BgCase {
  const char* name;
  bool by_sigstop;
};

std::ostream& operator<<(std::ostream& os, const BgCase& c) { return os << c.name; }

class E2EContinuedInTheBackground : public testing::TestWithParam<BgCase> {};

TEST_P(E2EContinuedInTheBackground, ItStopsAgainAndLeavesTheShellAlone) {
  Shell sh;
  ASSERT_TRUE(sh.Ready());
  ASSERT_TRUE(sh.StartInForeground());
  if (GetParam().by_sigstop) {
    kill(sh.program, SIGSTOP);
  } else {
    sh.s.SendKeys("\x1a");
  }
  ASSERT_TRUE(sh.s.WaitUntil([&] { return Stopped(sh.program); }, kScreenTimeout));
  ASSERT_TRUE(sh.Ready());
  const termios shells = sh.s.ModesNow();
  const std::size_t mark = sh.s.Output().size();
  sh.s.SendKeys("bg\r");
  ASSERT_TRUE(sh.Ready());
  ASSERT_TRUE(sh.s.WaitUntil([&] { return Stopped(sh.program); }, kScreenTimeout));
  sh.s.Settle(Millis(300));
  EXPECT_TRUE(Stopped(sh.program)) << "it runs on in the background";
  EXPECT_EQ(sh.s.OutputSince(mark).find("\x1b[0m"), std::string_view::npos) << "wrote over the shell";
  EXPECT_EQ(sh.s.OutputSince(mark).find(kEraseDisplay), std::string_view::npos) << "drew over the shell";
  EXPECT_TRUE(ShellModesAsBefore(sh.s, shells));
  ASSERT_TRUE(sh.BroughtBack());
  sh.s.SendKeys("4");
  ASSERT_TRUE(sh.s.WaitUntil([&] { return sh.Gone(); }, kScreenTimeout));
}

INSTANTIATE_TEST_SUITE_P(Stops, E2EContinuedInTheBackground,
                         testing::Values(BgCase{"CtrlZ", false}, BgCase{"Sigstop", true}),
                         [](const testing::TestParamInfo<BgCase>& test) { return std::string(test.param.name); });

// Stopped from outside in the middle of a screen the terminal had not taken yet
// (it lags behind), then continued with bg: the rest of that screen must not go
// to the terminal from the background.
TEST(E2EJobControl, TheRestOfAWriteCutByAnOutsideStopIsNotSentFromTheBackground) {
  Shell sh;
  ASSERT_TRUE(sh.Ready());
  ASSERT_TRUE(sh.StartInForeground());
  sh.s.SendKeys(std::string(40, '5'));       // forty menus drawn again, more than the terminal holds unread
  std::this_thread::sleep_for(Millis(300));  // unread: the program waits inside a write
  kill(sh.program, SIGSTOP);
  ASSERT_TRUE(sh.s.WaitUntil([&] { return Stopped(sh.program); }, kScreenTimeout));
  ASSERT_TRUE(sh.Ready());  // everything written before the stop is read, and the shell's own lines
  const std::size_t mark = sh.s.Output().size();
  sh.s.SendKeys("bg\r");
  ASSERT_TRUE(sh.Ready());
  ASSERT_TRUE(sh.s.WaitUntil([&] { return Stopped(sh.program); }, kScreenTimeout));
  sh.s.Settle(Millis(300));
  const std::string since(sh.s.OutputSince(mark));
  EXPECT_FALSE(std::regex_search(since, std::regex("\x1b\\[[0-9]+;[0-9]+H"))) << "drew over the shell";
  EXPECT_EQ(since.find("\x1b[0;"), std::string::npos) << "wrote over the shell";
  ASSERT_TRUE(sh.BroughtBack());
  sh.s.SendKeys("4");
  ASSERT_TRUE(sh.s.WaitUntil([&] { return sh.Gone(); }, kScreenTimeout));
}

// Stops and continues from outside in a storm, the last one a stop: after fg no
// leftover stop stops it again.
TEST(E2EJobControl, AStormOfStopsAndContinuesLeavesNoStopBehind) {
  Shell sh;
  ASSERT_TRUE(sh.Ready());
  ASSERT_TRUE(sh.StartInForeground());
  for (int i = 0; i < 200; ++i) {
    kill(sh.program, SIGTSTP);
    kill(sh.program, SIGCONT);
  }
  kill(sh.program, SIGTSTP);
  ASSERT_TRUE(sh.s.WaitUntil([&] { return Stopped(sh.program); }, kScreenTimeout));
  sh.s.Settle(Millis(300));
  ASSERT_TRUE(Stopped(sh.program));
  ASSERT_TRUE(sh.BroughtBack());
  sh.s.SendKeys("4");
  ASSERT_TRUE(sh.s.WaitUntil([&] { return sh.Gone(); }, kScreenTimeout));
  EXPECT_TRUE(sh.Shows("echo STATUS-$?", "STATUS-0"));
}

// A storm of stops alone: those that come while the program is on its way to the
// stop are answered by it, and none is left to stop it again after fg.
TEST(E2EJobControl, AStormOfStopsIsAnsweredByOneStop) {
  Shell sh;
  ASSERT_TRUE(sh.Ready());
  ASSERT_TRUE(sh.StartInForeground());
  // For 200 ms, one every 20 us: some come while it is on its way to the stop.
  for (const auto until = Clock::now() + Millis(200); Clock::now() < until;) {
    kill(sh.program, SIGTSTP);
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  }
  ASSERT_TRUE(sh.s.WaitUntil([&] { return Stopped(sh.program); }, kScreenTimeout));
  ASSERT_TRUE(sh.Ready());
  ASSERT_TRUE(sh.BroughtBack());
  sh.s.SendKeys("4");
  ASSERT_TRUE(sh.s.WaitUntil([&] { return sh.Gone(); }, kScreenTimeout));
}

// ---- Key sequences in pieces ----

// Esc, a resize, and the rest of the arrow key's sequence within the wait (over
// ssh a sequence can arrive in pieces): one wrong key, one bell, not three.
TEST(E2EKeyPieces, AResizeBetweenThePiecesOfAKeyLeavesItOneKey) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.Settle(Millis(100));
  s.SendKeys("\x1b");
  std::this_thread::sleep_for(Millis(20));
  s.Resize({25, 90});
  std::this_thread::sleep_for(Millis(20));
  s.SendKeys("[A");
  ASSERT_TRUE(s.WaitUntil([&] { return s.BellCount() >= 1 && MainMenuShown(s); }, kScreenTimeout));
  s.Settle(Millis(400));
  EXPECT_EQ(s.BellCount(), 1);
  s.SendKeys("4");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
}

// ---- No job control ----

// A session leader's process group is orphaned: the kernel lets its stops go. Ctrl-Z
// must not leave it hanging, given back and never taken again.
TEST(E2ENoJobControl, CtrlZWhereNoStopCanHappenGoesOnWithTheScreen) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("\x1a");
  s.Settle(Millis(300));
  ASSERT_TRUE(s.Running());
  EXPECT_TRUE(MainMenuShown(s)) << s.ScreenDump();
  EXPECT_TRUE(RawModes(s));
  s.SendKeys("4");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
}

TEST(E2ENoJobControl, WithNoControllingTerminalCtrlCIsTheBreakRequest) {
  PtySession s(InputKind::kNoControllingTerminal);
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("\x03");
  const std::optional<int> status = s.WaitExit(kExitTimeout);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status);
  EXPECT_EQ(s.Cursor(), (CursorPos{23, 1}));
  EXPECT_TRUE(ModesAsBefore(s));
  EXPECT_TRUE(GivenBack(s));
}

TEST(E2ENoJobControl, WithNoControllingTerminalCtrlZDoesNotHang) {
  PtySession s(InputKind::kNoControllingTerminal);
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("\x1a");
  s.Settle(Millis(300));
  ASSERT_TRUE(s.Running());
  EXPECT_TRUE(MainMenuShown(s)) << s.ScreenDump();
  s.SendKeys("4");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
}

// The terminal's signal keys turned off (stty -isig) before the program starts:
// Ctrl-C is still its break request, and the user's setting comes back at the end.
TEST(E2ENoJobControl, WithTheSignalKeysTurnedOffCtrlCIsStillTheBreakRequest) {
  PtySession s(InputKind::kTerminal, {"/bin/sh", "-c", "stty -isig; exec \"$0\"", SORAMINE_BINARY});
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("\x03");
  const std::optional<int> status = s.WaitExit(kExitTimeout);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << "\n" << s.ScreenDump();
  EXPECT_EQ(s.ModesNow().c_lflag & ISIG, 0u);
  EXPECT_TRUE(GivenBack(s));
}

// ---- Descriptors ----

// A closed standard input reads as an empty one: the menu, then the end of input.
TEST(E2EDescriptors, AClosedStandardInputIsTheEndOfInput) {
  PtySession s(InputKind::kTerminal, {"/bin/sh", "-c", "exec \"$0\" <&-", SORAMINE_BINARY});
  const std::optional<int> status = s.WaitExit(kExitTimeout);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << "\n" << s.ScreenDump();
  EXPECT_TRUE(MainMenuShown(s)) << s.ScreenDump();
  EXPECT_TRUE(GivenBack(s));
}

// No descriptor left for the conversion's module (closed stdin taken as /dev/null
// uses the last one): a clear one-line error and status 1, not screens of 〓.
TEST(E2EDescriptors, AConversionThatCannotBeSetUpIsAnErrorAndStatus1) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's runtime needs descriptors of its own";
#endif
  PtySession s(InputKind::kTerminal, {"/bin/sh", "-c", "exec 0<&-; exec prlimit --nofile=3 \"$0\"", SORAMINE_BINARY});
  const std::optional<int> status = s.WaitExit(kExitTimeout);
  EXPECT_TRUE(ExitedWith(status, 1)) << DescribeStatus(status);
  EXPECT_TRUE(TextMatches(s, 1, 1, "soramine: no conversion between CP932 and UTF-8")) << s.ScreenDump();
  EXPECT_TRUE(BlankAt(s, 2, 1, 80));
}

// An output that closes is a failure (status 1), not a death by SIGPIPE, and the
// terminal is given back; SIGPIPE is at its default here, as a user's shell has it.
TEST(E2EDescriptors, AnOutputThatClosesIsStatus1) {
  PtySession s(InputKind::kTerminal, {"/bin/bash", "-c", "\"$0\" | true; echo \"STATUS-${PIPESTATUS[0]}\"", SORAMINE_BINARY});
  std::this_thread::sleep_for(Millis(300));  // true has ended
  s.SendKeys("x");
  const std::optional<int> status = s.WaitExit(kExitTimeout);
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(s.Output().find("STATUS-1"), std::string::npos) << s.Output();
  EXPECT_TRUE(ModesAsBefore(s));
}

// A terminal that reports 0 x 0 (a serial console, a container) is of unknown size:
// no notice, the screen as it is.
TEST(E2EDescriptors, ATerminalOfSizeZeroIsOfUnknownSize) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  const std::size_t mark = s.Output().size();
  s.ReportSize({0, 0});
  ASSERT_TRUE(s.WaitUntil([&] { return s.OutputSince(mark).find(kEraseDisplay) != std::string_view::npos &&
                                       MainMenuShown(s); },
                          kScreenTimeout))
      << s.ScreenDump();
  EXPECT_FALSE(TextMatches(s, 1, 1, "画面が小さすぎます"));
  s.SendKeys("4");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
}

}  // namespace
}  // namespace e2e
