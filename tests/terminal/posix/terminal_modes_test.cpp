// The owner of the terminal on its way out, over a pipe: the exit bytes written
// once however many ways out are taken, and before a death by a fault or an
// uncaught exception; and in the background of a terminal of its own, where it
// takes nothing and, when no stop can happen, waits without spinning. Each case
// runs in a child of its own, so the handlers it installs never reach the other
// tests.
#include "terminal/posix/terminal_modes.h"

#include "terminal/posix/posix_platform.h"
#include "support/process_cpu.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace terminal {
namespace {

class TerminalModesWayOut : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(screen_), 0);
    keys_ = open("/dev/null", O_RDONLY);
    ASSERT_GE(keys_, 0);
  }
  void TearDown() override {
    for (const int fd : {screen_[0], screen_[1], keys_}) close(fd);
  }
  // What the child wrote.
  std::string Sent() {
    close(screen_[1]);
    screen_[1] = -1;
    std::string sent;
    char buffer[256];
    for (ssize_t got; (got = read(screen_[0], buffer, sizeof buffer)) > 0;) sent.append(buffer, got);
    return sent;
  }
  int screen_[2] = {-1, -1};
  int keys_ = -1;
};

TEST_F(TerminalModesWayOut, TheExitBytesGoOutOnceHoweverManyWaysOutAreTaken) {
  EXPECT_EXIT(
      {
        {
          TerminalModes modes(keys_, screen_[1]);
          modes.KeepExitBytes("EXIT");
          modes.GiveBack();
          modes.GiveBack();
        }  // and the destructor
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(Sent(), "EXIT");
}

TEST_F(TerminalModesWayOut, TakenAgainTheTerminalIsGivenBackAgain) {
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_, screen_[1]);
        modes.KeepExitBytes("A");
        modes.GiveBack();
        modes.TakeAgain();
        modes.KeepExitBytes("B");
        modes.GiveBack();
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(Sent(), "AB");
}

class TerminalModesCrash : public TerminalModesWayOut, public testing::WithParamInterface<int> {};

TEST_P(TerminalModesCrash, GivesTheTerminalBackThenDiesByTheSameSignal) {
  const int sig = GetParam();
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_, screen_[1]);
        modes.KeepExitBytes("EXIT");
        raise(sig);
        _exit(0);
      },
      testing::KilledBySignal(sig), "");
  EXPECT_EQ(Sent(), "EXIT");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalModesCrash,
                         testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ));

// The stack itself used up: the handler runs on a stack of its own.
volatile int g_depth_limit = 1 << 30;  // far beyond any stack

int Deeper(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  return depth < g_depth_limit ? Deeper(depth + 1) + frame[0] : 0;
}

TEST_F(TerminalModesWayOut, AStackOverflowStillGivesTheTerminalBack) {
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_, screen_[1]);
        modes.KeepExitBytes("EXIT");
        Deeper(0);
        _exit(0);
      },
      testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EQ(Sent(), "EXIT");
}

// The runtime's message comes after the terminal is given back, where it can be read.
TEST_F(TerminalModesWayOut, AnUncaughtExceptionGivesTheTerminalBackThenAborts) {
  EXPECT_EXIT(
      {
        dup2(screen_[1], STDERR_FILENO);
        TerminalModes modes(keys_, screen_[1]);
        modes.KeepExitBytes("EXIT");
        std::thread([] { throw std::runtime_error("nobody catches this"); }).join();
        _exit(0);
      },
      testing::KilledBySignal(SIGABRT), "");
  const std::string sent = Sent();
  EXPECT_EQ(sent.rfind("EXIT", 0), 0u) << sent;
  EXPECT_NE(sent.find("nobody catches this"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("EXIT", 1), std::string::npos) << "given back twice";
}

// Fills the pipe until it takes no more, and says how much that was; the
// descriptor stays blocking.
std::size_t Fill(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'f');
  std::size_t filled = 0;
  for (ssize_t put; (put = write(fd, block.data(), block.size())) > 0;) filled += static_cast<std::size_t>(put);
  fcntl(fd, F_SETFL, flags);
  return filled;
}

// Ends the child with status 2 if the statement hangs.
void Watchdog() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    _exit(2);
  }).detach();
}

// Resizes every 5 ms for 2 s, from a thread that lets them reach the others.
void StartResizeStorm() {
  std::thread([] {
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &winch, nullptr);
    for (int i = 0; i < 400; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      kill(getpid(), SIGWINCH);
    }
  }).detach();
}

bool WithinASecond(std::chrono::steady_clock::time_point start) {
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(1);
}

// A reader that starts 100 ms late and pauses `between` reads, so that the writer
// finds the output full and then a little room at a time; counts what it takes.
class SlowReader {
 public:
  SlowReader(int fd, std::chrono::milliseconds between) {
    std::thread([this, fd, between] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      char buffer[4096];
      for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
        taken_ += static_cast<std::size_t>(got);
        std::this_thread::sleep_for(between);
      }
    }).detach();  // the child ends with _exit, the reader with it
  }
  // True once it has taken `expected` bytes, looked at for up to `limit`.
  bool Took(std::size_t expected, std::chrono::milliseconds limit) const {
    for (const auto until = std::chrono::steady_clock::now() + limit;
         taken_ < expected && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return taken_ == expected;
  }

 private:
  std::atomic<std::size_t> taken_{0};
};

// The request is taken (the core is on its way to act on it) before the last
// bytes are sent: a stalled output may keep it waiting a moment, not for ever,
// and resizes meanwhile do not make the moment longer.
struct TakenCase {
  const char* name;
  int sig;
  bool resize_storm;
};

std::ostream& operator<<(std::ostream& os, const TakenCase& c) { return os << c.name; }

class TerminalModesTaken : public TerminalModesWayOut, public testing::WithParamInterface<TakenCase> {};

TEST_P(TerminalModesTaken, AStalledOutputIsGivenUpOnOnceARequestIsTaken) {
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_, screen_[1]);
        PosixPlatform platform(keys_, screen_[1], &modes);
        Fill(screen_[1]);
        raise(GetParam().sig);
        platform.TakeEvents();
        Watchdog();
        if (GetParam().resize_storm) StartResizeStorm();
        const auto start = std::chrono::steady_clock::now();
        platform.WriteAll(std::string(1000, 'x'));
        _exit(WithinASecond(start) ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Requests, TerminalModesTaken,
                         testing::Values(TakenCase{"End", SIGTERM, false}, TakenCase{"Stop", SIGTSTP, false},
                                         TakenCase{"EndDuringAStormOfResizes", SIGTERM, true}),
                         [](const testing::TestParamInfo<TakenCase>& test) { return std::string(test.param.name); });

// On the way to an end, an output that stands still for less than the limit
// still gets everything, however long it takes in all (a slow reader here, and a
// non-blocking output, so that each write takes only what there is room for).
TEST_F(TerminalModesWayOut, AnOutputThatMovesAgainInTimeGetsEverythingOnTheWayOut) {
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_, screen_[1]);
        PosixPlatform platform(keys_, screen_[1], &modes);
        const std::size_t expected = Fill(screen_[1]) + 100'000;
        fcntl(screen_[1], F_SETFL, fcntl(screen_[1], F_GETFL) | O_NONBLOCK);
        raise(SIGTERM);
        platform.TakeEvents();
        const SlowReader reader(screen_[0], std::chrono::milliseconds(10));
        Watchdog();
        platform.WriteAll(std::string(100'000, 'x'));
        _exit(reader.Took(expected, std::chrono::milliseconds(2000)) ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

// An output that takes nothing for a moment while no request is on its way: a
// non-blocking one, or a blocked write that a resize cut short. Everything is
// sent once it takes output again.
struct MomentCase {
  const char* name;
  bool non_blocking;
  bool resize_during_the_write;
};

std::ostream& operator<<(std::ostream& os, const MomentCase& c) { return os << c.name; }

class TerminalModesMoment : public TerminalModesWayOut, public testing::WithParamInterface<MomentCase> {};

TEST_P(TerminalModesMoment, AnOutputThatTakesNothingForAMomentGetsEverything) {
  const MomentCase& c = GetParam();
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_, screen_[1]);
        PosixPlatform platform(keys_, screen_[1], &modes);
        platform.TakeEvents();
        const std::size_t expected = Fill(screen_[1]) + 100'000;
        if (c.non_blocking) fcntl(screen_[1], F_SETFL, fcntl(screen_[1], F_GETFL) | O_NONBLOCK);
        if (c.resize_during_the_write) {
          std::thread([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            kill(getpid(), SIGWINCH);
          }).detach();
        }
        const SlowReader reader(screen_[0], std::chrono::milliseconds(0));
        Watchdog();
        platform.WriteAll(std::string(100'000, 'x'));
        _exit(reader.Took(expected, std::chrono::milliseconds(1000)) ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Outputs, TerminalModesMoment,
                         testing::Values(MomentCase{"NonBlocking", true, false},
                                         MomentCase{"BlockedWriteCutShortByAResize", false, true}),
                         [](const testing::TestParamInfo<MomentCase>& test) { return std::string(test.param.name); });

// The way out's own bytes to an output that takes nothing: given up on after a
// moment, whatever signals come meanwhile.
struct StalledCase {
  const char* name;
  void (*meanwhile)();
};

std::ostream& operator<<(std::ostream& os, const StalledCase& c) { return os << c.name; }

class TerminalModesStalledWayOut : public TerminalModesWayOut, public testing::WithParamInterface<StalledCase> {};

TEST_P(TerminalModesStalledWayOut, TheExitBytesAreGivenUpOnInTime) {
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_, screen_[1]);
        modes.KeepExitBytes("EXIT");
        Fill(screen_[1]);
        Watchdog();
        GetParam().meanwhile();
        const auto start = std::chrono::steady_clock::now();
        modes.GiveBack();
        _exit(WithinASecond(start) ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalModesStalledWayOut,
                         testing::Values(StalledCase{"None", [] {}},
                                         StalledCase{"OneResize",
                                                     [] {
                                                       std::thread([] {
                                                         std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                                         kill(getpid(), SIGWINCH);
                                                       }).detach();
                                                     }},
                                         StalledCase{"AStormOfResizes", StartResizeStorm}),
                         [](const testing::TestParamInfo<StalledCase>& test) { return std::string(test.param.name); });

// Once the stop is over, a slow output is waited for again, however long: nothing
// of the screen is let go. (A session of its own: the kernel lets the stop go.)
TEST_F(TerminalModesWayOut, AfterAStopASlowOutputIsWaitedForAgain) {
  EXPECT_EXIT(
      {
        setsid();
        TerminalModes modes(keys_, screen_[1]);
        PosixPlatform platform(keys_, screen_[1], &modes);
        raise(SIGTSTP);
        platform.TakeEvents();
        platform.StopHere();
        platform.TakeEvents();
        Fill(screen_[1]);
        const int reader = screen_[0];
        std::thread([reader] {
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          char buffer[65536];
          for (;;) {
            if (read(reader, buffer, sizeof buffer) <= 0) return;
          }
        }).detach();
        Watchdog();
        const auto start = std::chrono::steady_clock::now();
        platform.WriteAll(std::string(100'000, 'x'));
        _exit(std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(450) ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

// A request that comes while a write is blocked: the rest is let go at once.
TEST_F(TerminalModesWayOut, ARequestCutsABlockedWriteShort) {
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_, screen_[1]);
        PosixPlatform platform(keys_, screen_[1], &modes);
        Fill(screen_[1]);
        std::thread([] {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          kill(getpid(), SIGHUP);
        }).detach();
        Watchdog();
        platform.WriteAll(std::string(100'000, 'x'));
        _exit(platform.TakeEvents().end ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

// ---- A terminal that is not the controlling one ----

// No signal comes from such a terminal: its break and suspend keys are read as
// bytes and taken as the requests themselves; what came before them still counts.
struct SignalKeyCase {
  const char* name;
  std::string read;       // what one read brought, the byte after it included
  std::size_t length;     // how much of it was read
  bool suspend_undefined;  // stty susp undef
  std::size_t kept;
  int end_signal;
  bool stop;
};

std::ostream& operator<<(std::ostream& os, const SignalKeyCase& c) { return os << c.name; }

class TerminalModesSignalKeys : public testing::TestWithParam<SignalKeyCase> {};

TEST_P(TerminalModesSignalKeys, AreTheRequestsThemselves) {
  const SignalKeyCase& c = GetParam();
  EXPECT_EXIT(
      {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(10);
        const int tty = open(ptsname(master), O_RDWR | O_NOCTTY);
        termios modes_before{};
        if (tty < 0 || tcgetattr(tty, &modes_before) != 0) _exit(11);
        if (c.suspend_undefined) {
          modes_before.c_cc[VSUSP] = _POSIX_VDISABLE;
          tcsetattr(tty, TCSANOW, &modes_before);
        }
        TerminalModes modes(tty, tty);
        const std::size_t kept = modes.TakeSignalKeys(std::string_view(c.read.data(), c.length));
        const bool as_asked = kept == c.kept && modes.PendingEndSignal() == c.end_signal && modes.PendingStop() == c.stop;
        _exit(as_asked ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalModesSignalKeys,
    testing::Values(SignalKeyCase{"OrdinaryKeys", "ab", 2, false, 2, 0, false},
                    SignalKeyCase{"CtrlCEnds", "a\x03" "b", 3, false, 1, SIGINT, false},
                    SignalKeyCase{"CtrlZStops", "a\x1a" "b", 3, false, 1, 0, true},
                    SignalKeyCase{"OnlyWhatWasRead", "ab\x03", 2, false, 2, 0, false},
                    SignalKeyCase{"NulWithTheSuspendKeyUndefined", std::string("\0x", 2), 2, true, 2, 0, false}),
    [](const testing::TestParamInfo<SignalKeyCase>& test) { return std::string(test.param.name); });

// ---- In the background of a terminal of its own ----

// Runs `body` in a process group in the background of a new terminal, whose
// session leader (this child) keeps the foreground. With `orphaned` the body's
// parent is gone, as for a job left behind by a shell that ended: the kernel then
// lets a stop signal go instead of stopping the group. The body's return value is
// the status; 4 if it wrote to the terminal, 2 if it hung.
int InTheBackground(bool orphaned, const std::function<int(int tty)>& body) {
  if (setsid() < 0) return 10;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 11;
  const int tty = open(ptsname(master), O_RDWR);  // the session's controlling terminal
  int result[2];
  if (tty < 0 || pipe(result) != 0) return 12;
  if (fork() == 0) {
    setpgid(0, 0);
    const pid_t middle = getpid();
    if (!orphaned || fork() == 0) {
      // The group is orphaned only once the middle process has gone: a stop asked
      // before that is a real one, and the kernel may keep it stopped for good.
      while (orphaned && getppid() == middle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const char status = static_cast<char>(body(tty));
      ssize_t ignored = write(result[1], &status, 1);
      (void)ignored;
    }
    _exit(0);
  }
  close(result[1]);
  pollfd done{result[0], POLLIN, 0};
  char status = 2;
  if (poll(&done, 1, 5000) != 1 || read(result[0], &status, 1) != 1) return 2;
  pollfd written{master, POLLIN, 0};
  return poll(&written, 1, 50) == 1 ? 4 : status;
}

// The terminal's modes that the program's raw mode would change.
bool CookedAsNew(int tty) {
  termios now{};
  if (tcgetattr(tty, &now) != 0) return false;
  const tcflag_t lflags = ICANON | ECHO | ISIG | IEXTEN;
  return (now.c_lflag & lflags) == lflags && (now.c_iflag & IXON) != 0 && now.c_cc[VQUIT] != _POSIX_VDISABLE;
}

// Started in the background (soramine &, or printf 3 | soramine &), the program
// takes nothing: the modes stay the shell's and nothing is written on the way out.
struct StartCase {
  const char* name;
  bool keys_from_a_pipe;
};

std::ostream& operator<<(std::ostream& os, const StartCase& c) { return os << c.name; }

class TerminalModesInTheBackground : public testing::TestWithParam<StartCase> {};

TEST_P(TerminalModesInTheBackground, AProgramStartedThereLeavesTheTerminalAlone) {
  const bool piped = GetParam().keys_from_a_pipe;
  EXPECT_EXIT(_exit(InTheBackground(false,
                                    [piped](int tty) {
                                      int keys[2] = {tty, tty};
                                      if (piped && pipe(keys) != 0) return 8;
                                      {
                                        TerminalModes modes(keys[0], tty);
                                        if (!CookedAsNew(tty)) return 3;
                                        modes.KeepExitBytes("EXIT");
                                        modes.GiveBack();
                                      }
                                      return CookedAsNew(tty) ? 0 : 3;
                                    })),
              testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Starts, TerminalModesInTheBackground,
                         testing::Values(StartCase{"KeysFromTheTerminal", false}, StartCase{"KeysFromAPipe", true}),
                         [](const testing::TestParamInfo<StartCase>& test) { return std::string(test.param.name); });

using testing_support::ProcessCpuMs;

// An orphaned job cannot be stopped: it waits for a signal, using no processor,
// until the terminal is given to it or it is asked to end.
struct OrphanCase {
  const char* name;
  bool given_the_terminal;  // else asked to end
};

std::ostream& operator<<(std::ostream& os, const OrphanCase& c) { return os << c.name; }

class TerminalModesOrphaned : public testing::TestWithParam<OrphanCase> {};

TEST_P(TerminalModesOrphaned, WaitsWithoutSpinningUntilASignalSettlesIt) {
  const bool given = GetParam().given_the_terminal;
  EXPECT_EXIT(_exit(InTheBackground(true,
                                    [given](int tty) {
                                      TerminalModes modes(tty, tty);
                                      PosixPlatform platform(tty, tty, &modes);
                                      if (!platform.TakeEvents().stop) return 5;
                                      Watchdog();
                                      std::atomic<double> cpu_ms{0};
                                      std::thread settle([&] {
                                        kill(getpid(), SIGWINCH);  // a signal that settles nothing
                                        const double start = ProcessCpuMs();
                                        std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                        cpu_ms = ProcessCpuMs() - start;
                                        if (given) {
                                          sigset_t ttou;
                                          sigemptyset(&ttou);
                                          sigaddset(&ttou, SIGTTOU);
                                          pthread_sigmask(SIG_BLOCK, &ttou, nullptr);
                                          tcsetpgrp(tty, getpgrp());
                                        }
                                        kill(getpid(), given ? SIGCONT : SIGTERM);
                                      });
                                      platform.StopHere();
                                      settle.join();
                                      if (cpu_ms > 100) return 6;
                                      const bool settled =
                                          given ? modes.InForeground() : modes.PendingEndSignal() == SIGTERM;
                                      return settled ? 0 : 7;
                                    })),
              testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalModesOrphaned,
                         testing::Values(OrphanCase{"GivenTheTerminal", true}, OrphanCase{"AskedToEnd", false}),
                         [](const testing::TestParamInfo<OrphanCase>& test) { return std::string(test.param.name); });

// ---- Stops in a storm ----

// A storm of one signal while the program is busy elsewhere: its handler records
// it once and holds the rest back until the program's flow takes what was
// recorded, so that no storm can keep the program in its handler.
TEST(TerminalModesStorm, ASignalInAStormIsRecordedOnceUntilTaken) {
  EXPECT_EXIT(
      {
        int said[2];
        if (pipe(said) != 0) _exit(4);
        const pid_t child = fork();
        if (child == 0) {
          const int keys = open("/dev/null", O_RDONLY);
          TerminalModes modes(keys, said[1]);
          if (write(said[1], "r", 1) != 1) _exit(4);
          const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
          while (std::chrono::steady_clock::now() < until) {
          }  // busy, taking nothing
          int wakes = 0;
          char byte;
          while (read(modes.wake_fd(), &byte, 1) == 1) ++wakes;
          if (wakes != 1 || !modes.TakeSignals().resized) _exit(3);
          raise(SIGWINCH);  // taken: the next one is recorded again
          _exit(read(modes.wake_fd(), &byte, 1) == 1 && modes.TakeSignals().resized ? 0 : 5);
        }
        char ready;
        if (read(said[0], &ready, 1) != 1) _exit(4);
        for (int i = 0; i < 2000; ++i) kill(child, SIGWINCH);
        int status = 0;
        waitpid(child, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 9);
      },
      testing::ExitedWithCode(0), "");
}

// The stopped side: says on `said` when it is ready, then answers each stop it
// sees recorded with one stop and says so once it runs again; it ends at SIGTERM.
[[noreturn]] void AnswerStops(int said) {
  setpgid(0, 0);  // a group of its own, under a parent of another: stops happen
  const int keys = open("/dev/null", O_RDONLY);
  TerminalModes modes(keys, said);
  PosixPlatform platform(keys, said, &modes);
  const char ready = 'r';
  if (write(said, &ready, 1) != 1) _exit(3);
  for (;;) {
    while (!modes.PendingStop() && modes.PendingEndSignal() == 0) sched_yield();  // a sleep would be cut short all the time
    if (modes.PendingEndSignal() != 0) _exit(0);
    platform.TakeEvents();
    platform.StopHere();
    const char done = 'c';
    if (write(said, &done, 1) != 1) _exit(3);
  }
}

bool StoppedAgain(pid_t child) {
  int status = 0;
  return waitpid(child, &status, WNOHANG | WUNTRACED) == child;
}

// After the continue, with no stop asked since: it runs on, and no stop asked
// before the continue is left to stop it again.
bool RunsOnAfterTheContinue(pid_t child, int said) {
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
       std::chrono::steady_clock::now() < until;) {
    pollfd ran{said, POLLIN, 0};
    if (poll(&ran, 1, 0) == 1) {
      char done;
      if (read(said, &done, 1) != 1) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return !StoppedAgain(child);
    }
    if (StoppedAgain(child)) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return false;
}

// Stops asked as fast as they can be sent, some of them while the program is on
// its way to its own stop: every stop it makes is one stop, however they fall,
// and once continued it runs on.
TEST(TerminalModesStopStorm, EachStopAskedInAStormIsOneStop) {
  EXPECT_EXIT(
      {
        int said[2];
        if (pipe(said) != 0) _exit(4);
        const pid_t child = fork();
        if (child == 0) AnswerStops(said[1]);
        const auto fail = [child](int status) {
          kill(child, SIGKILL);  // it holds the test's pipes: no wait for it
          _exit(status);
        };
        std::thread([fail] {
          std::this_thread::sleep_for(std::chrono::seconds(30));
          fail(2);
        }).detach();
        char ready;
        if (read(said[0], &ready, 1) != 1) fail(4);
        for (int round = 0; round < 100; ++round) {
          std::atomic<bool> storming{true};
          std::thread storm([&] {
            while (storming) kill(child, SIGTSTP);
          });
          int status = 0;
          const pid_t seen = waitpid(child, &status, WUNTRACED);
          storming = false;
          storm.join();
          if (seen != child || !WIFSTOPPED(status)) fail(5);
          kill(child, SIGCONT);  // which also discards the stops still pending
          if (!RunsOnAfterTheContinue(child, said[0])) fail(6);
        }
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 7);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace terminal
