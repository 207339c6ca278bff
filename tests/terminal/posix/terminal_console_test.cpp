// The POSIX console over pipes: what reaches the terminal at each pause, and the
// pace a person sees, also when paced text follows a long wait for a key.
#include "terminal/posix/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/stream_encoding.h"

namespace terminal {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kStep{10};
constexpr int kSteps = 10;
// Longer than a whole paced text, as a person reading at a prompt is.
constexpr milliseconds kKeyWait{300};
static_assert(kKeyWait > kSteps * kStep);

class TerminalConsoleOverPipes : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(keys_), 0);
    ASSERT_EQ(pipe2(screen_, O_NONBLOCK), 0);
  }
  void TearDown() override {
    for (const int fd : {keys_[0], keys_[1], screen_[0], screen_[1]}) close(fd);
  }

  // Everything the terminal has been sent since the last call.
  std::string Sent() {
    std::string sent;
    char buffer[512];
    for (ssize_t got; (got = read(screen_[0], buffer, sizeof buffer)) > 0;) sent.append(buffer, got);
    return sent;
  }

  // One paced text: kSteps steps of two bytes; returns how long it took.
  static Clock::duration TypeIn(TerminalConsole& con) {
    const auto start = Clock::now();
    for (int i = 0; i < kSteps; ++i) {
      con.Write("ab");
      con.Pause();
    }
    return Clock::now() - start;
  }

  int keys_[2] = {-1, -1};
  int screen_[2] = {-1, -1};
};

TEST_F(TerminalConsoleOverPipes, EachPauseSendsWhatCameBeforeItInOneWrite) {
  TerminalConsole con(keys_[0], screen_[1], TerminalEncoding::kUtf8, kStep, nullptr);
  testing_support::StreamEncoding translated(TerminalEncoding::kUtf8);  // what each step becomes on the terminal
  std::size_t writes = 0;
  for (const std::string_view step : {"ab", "\x82\xa0", "\x1b[33m", "\x92\x5f\x90\xce"}) {
    con.Write(step);
    EXPECT_EQ(Sent(), "") << "sent before the pause";
    con.Pause();
    std::string expected;
    translated.Write(step, expected);
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(con.writes(), ++writes);
  }
  con.Pause();
  EXPECT_EQ(con.writes(), writes) << "a pause with nothing gathered writes nothing";
}

TEST_F(TerminalConsoleOverPipes, PausesTakeTheirStepsTime) {
  TerminalConsole con(keys_[0], screen_[1], TerminalEncoding::kUtf8, kStep, nullptr);
  const auto took = TypeIn(con);
  EXPECT_GE(took, kSteps * kStep);
  EXPECT_LT(took, kSteps * kStep + milliseconds(1000)) << "far beyond the pace";
}

TEST_F(TerminalConsoleOverPipes, AfterALongKeyWaitThePaceStartsAfresh) {
  TerminalConsole con(keys_[0], screen_[1], TerminalEncoding::kUtf8, kStep, nullptr);
  TypeIn(con);
  std::thread person([this] {
    std::this_thread::sleep_for(kKeyWait);
    ASSERT_EQ(write(keys_[1], "x", 1), 1);
  });
  const auto asked = Clock::now();
  EXPECT_EQ(con.ReadKey(), 'x');
  const auto waited = Clock::now() - asked;
  person.join();
  EXPECT_GE(waited, kKeyWait);
  // Deadlines left in the past by the wait would let the whole text out at once.
  EXPECT_GE(TypeIn(con), kSteps * kStep);
}

}  // namespace
}  // namespace terminal
