// The owner of the terminal on its way out, over a pipe: the exit bytes written
// once however many ways out are taken, and before a death by a fault or an
// uncaught exception. Each case runs in a child of its own, so the handlers it
// installs never reach the other tests.
#include "terminal/posix/terminal_modes.h"

#include "terminal/posix/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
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

// Fills the pipe until it takes no more; the descriptor stays blocking.
void Fill(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'f');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  fcntl(fd, F_SETFL, flags);
}

// Ends the child with status 2 if the statement hangs.
void Watchdog() {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    _exit(2);
  }).detach();
}

// The request is taken (the core is on its way to act on it) before the last
// bytes are sent: a stalled output may keep it waiting a moment, not for ever.
struct TakenCase {
  const char* name;
  int sig;
};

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
        platform.WriteAll(std::string(1000, 'x'));
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Requests, TerminalModesTaken,
                         testing::Values(TakenCase{"End", SIGTERM}, TakenCase{"Stop", SIGTSTP}),
                         [](const testing::TestParamInfo<TakenCase>& test) { return std::string(test.param.name); });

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

}  // namespace
}  // namespace terminal
