// The POSIX platform's waits, sleeps and reads over pipes, with the owner of the
// terminal recording signals: a wait ends by input, by its limit or by a signal,
// each told apart; a sleep uses no processor, however a signal cuts it; the end
// of input is the end; and the terminal is asked whose it is only when that can
// have changed. Each case runs in a child of its own, for the handlers it installs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "terminal/posix/posix_platform.h"
#include "support/process_cpu.h"
#include "terminal/posix/terminal_modes.h"

// The calls counted here are the ones a paced step must not make: this test
// program's own definitions stand in for the C library's, and forward to the kernel.
namespace {
std::atomic<int> g_foreground_asked{0};
std::atomic<int> g_ppoll_calls{0};
// The next read of this descriptor finds nothing (EAGAIN), as when another reader
// of the same terminal took the bytes between poll and read.
std::atomic<int> g_read_finds_nothing{-1};
}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  int taken = fd;
  if (fd >= 0 && g_read_finds_nothing.compare_exchange_strong(taken, -1)) {
    errno = EAGAIN;
    return -1;
  }
  return static_cast<ssize_t>(syscall(SYS_read, fd, buffer, count));
}

extern "C" pid_t tcgetpgrp(int fd) {
  ++g_foreground_asked;
  pid_t owner = -1;
  return ioctl(fd, TIOCGPGRP, &owner) == 0 ? owner : -1;
}

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  ++g_ppoll_calls;
  timespec left{};
  if (timeout != nullptr) left = *timeout;  // the kernel writes what is left back
  return static_cast<int>(syscall(SYS_ppoll, fds, count, timeout != nullptr ? &left : nullptr, mask, _NSIG / 8));
}

namespace terminal {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

using testing_support::ProcessCpuMs;

void After(milliseconds delay, void (*what)()) {
  std::thread([delay, what] {
    std::this_thread::sleep_for(delay);
    what();
  }).detach();
}

void Resize() { kill(getpid(), SIGWINCH); }

class PosixPlatformOverPipes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(keys_), 0);
    ASSERT_EQ(pipe(screen_), 0);
  }
  void TearDown() override {
    for (const int fd : {keys_[0], keys_[1], screen_[0], screen_[1]}) close(fd);
  }
  int keys_[2] = {-1, -1};
  int screen_[2] = {-1, -1};
};

// ---- Waiting for input ----

struct WaitCase {
  const char* name;
  void (*meanwhile)(int keys);  // within the first 20 ms of a 300 ms wait, or nothing
  Platform::InputWait result;
  milliseconds at_least;
};

std::ostream& operator<<(std::ostream& os, const WaitCase& c) { return os << c.name; }

class PosixPlatformWait : public PosixPlatformOverPipes, public testing::WithParamInterface<WaitCase> {};

TEST_P(PosixPlatformWait, EndsByInputByItsLimitOrByASignal) {
  const WaitCase& c = GetParam();
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_[0], screen_[1]);
        PosixPlatform platform(keys_[0], screen_[1], &modes);
        platform.TakeEvents();
        c.meanwhile(keys_[1]);
        const auto start = Clock::now();
        const auto result = platform.WaitForInput(milliseconds(300));
        _exit(result == c.result && Clock::now() - start >= c.at_least ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PosixPlatformWait,
    testing::Values(WaitCase{"NothingComes", [](int) {}, Platform::InputWait::kNone, milliseconds(300)},
                    WaitCase{"AKeyComes",
                             [](int keys) {
                               std::thread([keys] {
                                 std::this_thread::sleep_for(milliseconds(20));
                                 ssize_t ignored = write(keys, "1", 1);
                                 (void)ignored;
                               }).detach();
                             },
                             Platform::InputWait::kReady, milliseconds(0)},
                    WaitCase{"ASignalComes", [](int) { After(milliseconds(20), Resize); },
                             Platform::InputWait::kInterrupted, milliseconds(0)}),
    [](const testing::TestParamInfo<WaitCase>& test) { return std::string(test.param.name); });

// ---- Sleeping ----

// Slept as the paced text sleeps: again until the deadline, whatever woke it.
struct SleepCase {
  const char* name;
  milliseconds length;
  bool resized_meanwhile;
  bool resize_handled_elsewhere;  // the sleep hears of it only through the wake-up pipe
  bool in_ppoll;  // a long sleep waits beside the wake-up pipe; a paced step does not
};

std::ostream& operator<<(std::ostream& os, const SleepCase& c) { return os << c.name; }

class PosixPlatformSleep : public PosixPlatformOverPipes, public testing::WithParamInterface<SleepCase> {};

TEST_P(PosixPlatformSleep, TakesItsTimeAndNoProcessor) {
  const SleepCase& c = GetParam();
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_[0], screen_[1]);
        PosixPlatform platform(keys_[0], screen_[1], &modes);
        platform.TakeEvents();
        if (c.resized_meanwhile) After(milliseconds(20), Resize);
        if (c.resize_handled_elsewhere) {
          sigset_t winch;
          sigemptyset(&winch);
          sigaddset(&winch, SIGWINCH);
          pthread_sigmask(SIG_BLOCK, &winch, nullptr);
        }
        const int ppolls_before = g_ppoll_calls;
        const double cpu_before = ProcessCpuMs();
        const auto start = Clock::now();
        const auto deadline = start + c.length;
        while (Clock::now() < deadline) {
          platform.SleepUntil(deadline);
          platform.TakeEvents();
        }
        const bool on_time = Clock::now() - start < c.length + milliseconds(50);
        const bool idle = ProcessCpuMs() - cpu_before < 20;
        const bool way = (g_ppoll_calls > ppolls_before) == c.in_ppoll;
        _exit(on_time && idle && way ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, PosixPlatformSleep,
    testing::Values(SleepCase{"APacedStep", milliseconds(20), false, false, false},
                    SleepCase{"Long", milliseconds(150), false, false, true},
                    SleepCase{"LongAndCutShortByAResize", milliseconds(150), true, false, true},
                    SleepCase{"LongAndWokenThroughThePipe", milliseconds(150), true, true, true}),
    [](const testing::TestParamInfo<SleepCase>& test) { return std::string(test.param.name); });

// A paced step's sleep that takes the input as it comes: one wait on the input
// and the clock, woken by a key (taken at once) or a signal, ended by the end of input.
struct StepCase {
  const char* name;
  void (*meanwhile)(int keys);  // 20 ms into a 150 ms step, or nothing
  bool woken_early;
  std::string taken;
  bool input_ends;
};

std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.name; }

class PosixPlatformStep : public PosixPlatformOverPipes, public testing::WithParamInterface<StepCase> {};

void TypeLater(int keys, const char* what) {
  std::thread([keys, what] {
    std::this_thread::sleep_for(milliseconds(20));
    ssize_t ignored = write(keys, what, std::char_traits<char>::length(what));
    (void)ignored;
  }).detach();
}

TEST_P(PosixPlatformStep, WaitsOnceForTheClockOrTheInput) {
  const StepCase& c = GetParam();
  if (c.input_ends) {
    close(keys_[1]);
    keys_[1] = -1;
  }
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_[0], screen_[1]);
        PosixPlatform platform(keys_[0], screen_[1], &modes);
        platform.TakeEvents();
        c.meanwhile(keys_[1]);
        const int ppolls_before = g_ppoll_calls;
        const double cpu_before = ProcessCpuMs();
        const auto start = Clock::now();
        const milliseconds step(150);
        std::string bytes;
        const bool more = platform.SleepTakingInput(start + step, bytes);
        const auto took = Clock::now() - start;
        const bool when = c.woken_early || c.input_ends ? took < step : took >= step && took < step + milliseconds(50);
        const bool idle = ProcessCpuMs() - cpu_before < 20;
        const bool one_wait = g_ppoll_calls - ppolls_before == 1;
        _exit(when && idle && one_wait && bytes == c.taken && more != c.input_ends ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PosixPlatformStep,
    testing::Values(StepCase{"NothingComes", [](int) {}, false, "", false},
                    StepCase{"AKeyComes", [](int keys) { TypeLater(keys, "1"); }, true, "1", false},
                    StepCase{"ASignalComes", [](int) { After(milliseconds(20), Resize); }, true, "", false},
                    StepCase{"InputHasEnded", [](int) {}, false, "", true}),
    [](const testing::TestParamInfo<StepCase>& test) { return std::string(test.param.name); });

// ---- Reading ----

// A read that finds the writer gone is the end, whatever an earlier call left in errno.
TEST_F(PosixPlatformOverPipes, TheEndOfInputIsTheEndWhateverErrnoHeld) {
  close(keys_[1]);
  keys_[1] = -1;
  for (const int stale : {EINTR, EAGAIN}) {
    EXPECT_EXIT(
        {
          TerminalModes modes(keys_[0], screen_[1]);
          PosixPlatform platform(keys_[0], screen_[1], &modes);
          std::string bytes;
          errno = stale;
          _exit(platform.ReadInput(bytes) ? 3 : 0);
        },
        testing::ExitedWithCode(0), "")
        << "errno " << stale;
  }
}

// Input poll saw may be gone by the read: EAGAIN then is no end of input, for a
// key read and for what came during a pause alike, and the next bytes still come.
TEST_F(PosixPlatformOverPipes, InputTakenByAnotherReaderIsNoEndOfInput) {
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_[0], screen_[1]);
        PosixPlatform platform(keys_[0], screen_[1], &modes);
        std::string bytes;
        if (write(keys_[1], "k", 1) != 1) _exit(2);
        g_read_finds_nothing = keys_[0];
        if (!platform.ReadInput(bytes) || !bytes.empty()) _exit(3);
        if (!platform.ReadInput(bytes) || bytes != "k") _exit(4);
        bytes.clear();
        if (write(keys_[1], "j", 1) != 1) _exit(2);
        g_read_finds_nothing = keys_[0];
        if (!platform.ReadArrived(bytes) || !bytes.empty()) _exit(5);
        if (!platform.ReadArrived(bytes) || bytes != "j") _exit(6);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A paste is taken whole at once, the end of input only as the end.
TEST_F(PosixPlatformOverPipes, WhatHasComeIsTakenWholeWithoutWaiting) {
  const std::string paste(10'000, 'x');
  ASSERT_EQ(write(keys_[1], paste.data(), paste.size()), static_cast<ssize_t>(paste.size()));
  PosixPlatform platform(keys_[0], screen_[1]);
  std::string bytes;
  EXPECT_TRUE(platform.ReadArrived(bytes));
  EXPECT_EQ(bytes, paste);
  EXPECT_TRUE(platform.ReadArrived(bytes)) << "nothing more has come: no wait, no end";
  close(keys_[1]);
  keys_[1] = -1;
  EXPECT_FALSE(platform.ReadArrived(bytes));
}

// ---- Whose terminal ----

// Asked at the first look and after a continue; never for a paced step's write or
// its look at the signals, the program's most frequent calls.
TEST_F(PosixPlatformOverPipes, WhoseTheTerminalIsIsAskedOnlyWhenItCanHaveChanged) {
  EXPECT_EXIT(
      {
        TerminalModes modes(keys_[0], screen_[1]);
        PosixPlatform platform(keys_[0], screen_[1], &modes);
        const int before = g_foreground_asked;
        platform.TakeEvents();
        const int at_first_look = g_foreground_asked;
        std::thread([this] {
          char buffer[4096];
          while (read(screen_[0], buffer, sizeof buffer) > 0) {
          }
        }).detach();
        for (int step = 0; step < 50; ++step) {
          platform.WriteAll("x");
          platform.TakeEvents();
        }
        const int after_steps = g_foreground_asked;
        raise(SIGCONT);
        platform.TakeEvents();
        const bool asked_right = at_first_look > before && after_steps == at_first_look &&
                                 g_foreground_asked > after_steps;
        _exit(asked_right ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace terminal
