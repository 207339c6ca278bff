// What comes in besides the person's keys, and how much of it: a long paste, a
// flood of random bytes with the break and stop keys in it, reports of the
// terminal; and what the program says when it cannot run at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "process_checks.h"
#include "pty_session.h"
#include "screen_checks.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kEraseDisplay = "\x1b[2J";

// ---- A full input queue ----

// A paste far larger than the terminal's own queue (4 KB) while the preface types
// itself in: every key would type it in again, but the break key behind them still
// ends the program at once, the terminal given back.
TEST(E2EPaste, ABreakKeyBehindALongPasteOnThePrefaceEndsAtOnce) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("1");
  ASSERT_TRUE(s.WaitUntil([&] { return s.BellCount() == 1; }, kScreenTimeout)) << "the preface starts";
  s.Settle(Millis(200));
  const std::string paste(5000, 'x');
  ASSERT_EQ(s.SendWhatFits(paste), paste.size()) << "the terminal took the paste";
  ASSERT_EQ(s.SendWhatFits("\x03"), 1u);
  const auto sent = Clock::now();
  const std::optional<int> status = s.WaitExit(Millis(500));
  const auto took = std::chrono::duration_cast<Millis>(Clock::now() - sent);
  ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << " " << took.count() << " ms after Ctrl-C";
  EXPECT_TRUE(ModesAsBefore(s));
  EXPECT_TRUE(GivenBack(s));
}

// The keys of a paste keep their order and their meaning, however they queue:
// "2" opens the diagnosis menu, "z" leads back, "3" opens the glossary.
TEST(E2EPaste, PastedKeysActInTheirOrder) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  ASSERT_EQ(s.SendWhatFits("2z3"), 3u);
  ASSERT_TRUE(s.WaitUntil([&] { return GlossaryShown(s); }, kScreenTimeout)) << s.ScreenDump();
  s.Settle(Millis(300));
  EXPECT_EQ(s.BellCount(), 0);
  EXPECT_TRUE(GlossaryShown(s));
}

// ---- A flood with the break and stop keys in it ----

// The program lets the rest of its output go once the terminal has taken nothing
// for 200 ms; the keys of a flood must all have come well within that, so that
// they come while it is still on its way out.
constexpr Millis kFloodKeysWithin{100};

enum class FloodRun { kShown, kKeysLate };

// A terminal that lags far behind the program's output (its queue full of
// screens drawn again for wrong keys, and nothing read) when the keys of a flood
// come: a break or a stop key, and a few ms later more of them (^C, ^Z, ^\)
// among kilobytes of other keys while the program is on its way out. The line
// discipline must flush no output for them: the exit bytes are in it, or about
// to be. Whatever way the program takes (a break, or a stop and then a break),
// the terminal ends with its modes, autowrap and colours back. A run whose keys
// the test itself sent too late (a busy machine) shows nothing either way:
// kKeysLate, nothing judged.
void RunFlood(unsigned seed, FloodRun& run) {
  const char kSignalKeys[] = {'\x03', '\x1a', '\x1c'};
  std::mt19937 random(seed);
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  // Some 30 to 60 screens of output, more than the terminal's queues hold unread.
  std::string wrong_keys(30 + random() % 30, 'x');
  for (char& key : wrong_keys) key = static_cast<char>('5' + random() % 5);  // 5 to 9: no menu item
  ASSERT_EQ(s.SendWhatFits(wrong_keys), wrong_keys.size());
  // The program draws until the terminal takes no more; not a moment before, or
  // the way out would go straight through and the keys below come after it, to
  // the terminal's own modes. A write asleep since before the terminal's own
  // buffer filled may not be woken when the kernel makes room behind it: a resize
  // (the same size) makes the program look again.
  const auto drawing = Clock::now();
  bool looked_again = false;
  for (int looks = 0; looks < 2; looks = OutputHeldBack(s) ? looks + 1 : 0) {
    ASSERT_TRUE(s.Running() && Clock::now() - drawing < kScreenTimeout)
        << "the terminal still takes output: its queues hold all " << wrong_keys.size() << " screens";
    if (!looked_again && s.UnreadOutput() >= PtySession::kBufferHolds) {
      s.Signal(SIGWINCH);
      looked_again = true;
    }
    std::this_thread::sleep_for(Millis(5));
  }
  const std::size_t mark = s.Output().size();
  const bool stop_first = random() % 2 == 0;
  ASSERT_EQ(s.SendWhatFits(stop_first ? "\x1a" : "\x03"), 1u);
  const auto first_key = Clock::now();
  for (int more = 0; more < 3; ++more) {
    std::this_thread::sleep_for(Millis(5 + random() % 10));
    // Wrong keys before each: from the second or third on, the keys lie beyond
    // what the line discipline holds unread, waiting to be read in whatever modes
    // the terminal then has.
    std::string keys(1500 + random() % 1500, 'x');
    for (char& key : keys) key = static_cast<char>('5' + random() % 5);
    keys += kSignalKeys[random() % 3];
    keys += static_cast<char>('5' + random() % 5);
    s.SendWhatFits(keys);
  }
  if (!stop_first) s.SendWhatFits("\x03");  // a second break, on the way out for sure
  if (Clock::now() - first_key > kFloodKeysWithin) {
    run = FloodRun::kKeysLate;
    return;
  }
  run = FloodRun::kShown;
  if (!stop_first) {
    // The program gives up on the terminal and ends. The terminal stays open (as
    // the shell holds it) and reads on in its own modes, after a key for the shell:
    // none of the keys typed for the program may be left for it then, to flush the
    // exit bytes not yet shown.
    s.HoldProgramSide();
    ASSERT_TRUE(s.WaitEndUnread(kExitTimeout)) << "the break ends the program while the terminal takes nothing";
    s.SendWhatFits("x\r");
    ASSERT_TRUE(s.WaitUntil([&] { return s.Output().ends_with("x\r\n"); }, kScreenTimeout))
        << "the shell's line is echoed";
    EXPECT_EQ(s.ReadProgramSide(), "x\n") << "the shell reads its own line only";
    s.LetGoOfProgramSide();
  } else {
    // The stop is over (an orphaned group does not stop) once the program has the
    // terminal again and the menu is back, unless a break among the keys ended it:
    // now the break, while nothing else is on its way.
    const bool back = s.WaitUntil(
        [&] {
          return s.Output().find("\x1b[?1004l", mark) != std::string::npos && RawModes(s) && MainMenuShown(s) &&
                 s.Cursor() == CursorPos{18, 49};
        },
        kScreenTimeout);
    if (back) s.SendWhatFits("\x03");
  }
  const std::optional<int> status = s.WaitExit(kExitTimeout);
  ASSERT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status) << "\n" << s.ScreenDump();
  EXPECT_TRUE(ModesAsBefore(s));
  EXPECT_TRUE(GivenBack(s)) << s.ScreenDump();
}

TEST(E2EFlood, BreakAndStopKeysInAFloodLeaveTheExitBytesOnTheScreen) {
  for (unsigned seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    FloodRun run = FloodRun::kKeysLate;
    for (int attempt = 0; attempt < 3 && run == FloodRun::kKeysLate && !HasFailure(); ++attempt) RunFlood(seed, run);
    if (HasFailure()) return;
    ASSERT_EQ(run, FloodRun::kShown) << "three times the keys took more than " << kFloodKeysWithin.count() << " ms";
  }
}

// ---- Reports ----

// The program's first bytes switch off the reports an earlier program may have
// left on (focus, and each mouse mode), before any screen.
TEST(E2EReports, TheFirstBytesSwitchFocusAndMouseReportsOff) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  const std::string& out = s.Output();
  const std::size_t first_clear = out.find(kEraseDisplay);
  for (const char* mode : {"1004", "1000", "1002", "1003", "1006"}) {
    const std::size_t off = out.find(std::string("\x1b[?") + mode + "l");
    ASSERT_NE(off, std::string::npos) << mode << " is switched off";
    EXPECT_LT(off, first_clear) << mode << " before the first screen";
  }
}

// A focus change while an item waits for its answer is no answer and no wrong key:
// no bell, nothing drawn again, the item as it stands; the answer after it counts.
TEST(E2EReports, AFocusReportAtAnAnswerPromptLeavesTheItemAsItWas) {
  const std::string answer_prompt = ContentLines("quiz-prompts.txt", "quiz.answer_prompt").at(1);
  const std::string next_prompt = ContentLines("quiz-prompts.txt", "quiz.next_question_prompt").at(0);
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  s.SendKeys("2a");
  ASSERT_TRUE(s.WaitUntil([&] { return TextMatches(s, 17, 25, answer_prompt); }, Millis(60'000)))
      << s.ScreenDump();
  s.Settle(Millis(200));
  const int bells = s.BellCount();
  const std::size_t mark = s.Output().size();
  s.SendKeys("\x1b[O");
  s.Settle(Millis(300));
  s.SendKeys("\x1b[I\x1b[<0;30;10M\x1b[<0;30;10m");
  s.Settle(Millis(600));
  EXPECT_EQ(s.BellCount(), bells);
  EXPECT_EQ(s.OutputSince(mark), "") << "the item is not drawn again";
  s.SendKeys("1");
  EXPECT_TRUE(s.WaitUntil([&] { return s.Output().find(kEraseDisplay, mark) != std::string::npos; },
                          kScreenTimeout))
      << "the answer leads on to item 2\n"
      << s.ScreenDump();
  EXPECT_EQ(s.BellCount(), bells + 1) << "item 2's bell only";
}

// The 8-bit CSI as a single byte (a terminal sending C1 controls raw): F12's
// "2" and "4" open nothing, and the program does not end; a bell and the menu
// again, as for F12 in its 7-bit form.
TEST(E2EReports, AnEightBitCsiByteStartsASequence) {
  PtySession s;
  ASSERT_TRUE(WaitForMainMenu(s));
  const std::size_t mark = s.Output().size();
  s.SendKeys("\x9b" "24~");
  ASSERT_TRUE(s.WaitUntil([&] { return s.BellCount() == 1 && s.Output().rfind(kEraseDisplay) > mark && MainMenuShown(s); },
                          kScreenTimeout))
      << s.ScreenDump();
  s.Settle(Millis(500));
  EXPECT_EQ(s.BellCount(), 1);
  EXPECT_TRUE(MainMenuShown(s)) << s.ScreenDump();
  EXPECT_TRUE(s.Running());
}

// ---- When the program cannot run ----

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// The program with standard input from /dev/null, standard output `out_fd` (or a
// pipe read back when -1, or closed when -2), standard error read back; the
// environment given; open files limited to `files` (0: as it is).
Outcome RunProgram(const std::vector<std::string>& env, int out_fd = -1, rlim_t files = 0) {
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  if (out_fd == -1 && pipe(out_pipe) != 0) return {};
  if (pipe(err_pipe) != 0) return {};
  std::vector<std::string> strings = env;
  std::vector<char*> envp;
  for (std::string& e : strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  char binary[] = SORAMINE_BINARY;
  char* argv[] = {binary, nullptr};
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    if (out_fd == -2) {
      close(STDOUT_FILENO);
    } else {
      dup2(out_fd == -1 ? out_pipe[1] : out_fd, STDOUT_FILENO);
    }
    dup2(err_pipe[1], STDERR_FILENO);
    for (int fd = 3; fd < 64; ++fd) close(fd);
    if (files != 0) {
      const rlimit limit{files, files};
      setrlimit(RLIMIT_NOFILE, &limit);
    }
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  Outcome run;
  if (out_pipe[1] >= 0) close(out_pipe[1]);
  close(err_pipe[1]);
  char buffer[4096];
  for (const auto& [fd, text] : {std::pair{out_pipe[0], &run.out}, std::pair{err_pipe[0], &run.err}}) {
    if (fd < 0) continue;
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<std::size_t>(got));
    close(fd);
  }
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

const std::vector<std::string> kUtf8 = {"LANG=C.UTF-8", "TERM=xterm-256color"};

TEST(E2ECannotWrite, AFullDeviceIsSaidInOneLineAndStatus1) {
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const Outcome run = RunProgram(kUtf8, full);
  close(full);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "soramine: cannot write to the terminal: No space left on device\n");
}

TEST(E2ECannotWrite, AClosedPipeIsSaidInOneLineAndStatus1) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  close(out[0]);
  const Outcome run = RunProgram(kUtf8, out[1]);
  close(out[1]);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "soramine: cannot write to the terminal: Broken pipe\n");
}

TEST(E2ECannotWrite, AClosedOutputIsSaidInOneLineAndStatus1) {
  const Outcome run = RunProgram(kUtf8, -2);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "soramine: cannot write to the terminal: Bad file descriptor\n");
}

// Few open files allowed: every conversion a legacy encoding needs is opened
// before the first screen, so the screens come out byte for byte as without the
// limit, or the program says why it cannot and ends with status 1.
class E2EFewFiles : public testing::TestWithParam<const char*> {};

TEST_P(E2EFewFiles, GiveTheSameScreensOrAMessageAndStatus1) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's runtime needs descriptors of its own";
#endif
  const std::filesystem::path empty = std::filesystem::temp_directory_path() / "soramine-no-locales";
  std::filesystem::create_directories(empty);
  const std::vector<std::string> env = {"LOCPATH=" + empty.string(), std::string("LANG=") + GetParam(),
                                        "TERM=xterm-256color"};
  const Outcome plain = RunProgram(env);
  ASSERT_EQ(plain.status, 0) << plain.err;
  for (const rlim_t files : {5, 4}) {
    SCOPED_TRACE(std::to_string(files) + " files");
    const Outcome limited = RunProgram(env, -1, files);
    if (limited.status == 1) {
      EXPECT_EQ(limited.err.rfind("soramine: ", 0), 0u) << limited.err;
      EXPECT_EQ(limited.err.find('\n'), limited.err.size() - 1) << limited.err;
    } else {
      EXPECT_EQ(limited.status, 0) << limited.err;
      EXPECT_TRUE(limited.out == plain.out) << "the screens differ: " << limited.out.size() << " bytes, "
                                            << plain.out.size() << " without the limit";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Encodings, E2EFewFiles, testing::Values("ja_JP.SJIS", "ja_JP.EUC-JP", "zh_CN.GB18030"),
                         [](const testing::TestParamInfo<const char*>& test) {
                           std::string name = test.param;
                           return name.substr(name.find('.') + 1) == "EUC-JP" ? std::string("EucJp")
                                  : name.find("SJIS") != std::string::npos ? std::string("ShiftJis")
                                                                           : std::string("Gb18030");
                         });

}  // namespace
}  // namespace e2e
