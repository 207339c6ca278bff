// The console core on the POSIX platform, over pipes: what reaches the terminal at
// each pause, and the pace a person sees, also when paced text follows a long wait
// for a key.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "terminal/console_core.h"
#include "terminal/posix/posix_platform.h"

namespace terminal {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kStep{10};
constexpr int kSteps = 10;
// Longer than a whole paced text, as a person reading at a prompt is.
constexpr milliseconds kKeyWait{300};
static_assert(kKeyWait > kSteps * kStep);

class PosixConsoleOverPipes : public testing::Test {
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
  static Clock::duration TypeIn(ConsoleCore& con) {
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

TEST_F(PosixConsoleOverPipes, EachPauseSendsWhatChangedBeforeIt) {
  ConsoleCore con(std::make_unique<PosixPlatform>(keys_[0], screen_[1]), TerminalEncoding::kUtf8, kStep);
  const std::pair<std::string_view, std::string_view> steps[] = {
      {"ab", "\x1b[1;1H\x1b[0;37;40mab"},           // before any clear: placed where the screens put it
      {"\x82\xa0", "あ"},                            // a paced step: the character alone
      {"\x1b[33m", ""},                             // a selection changes no cell yet
      {"\x92\x5f\x90\xce", "\x1b[0;37;40;33m胆石"},  // ... and comes with the text it colours
  };
  for (const auto& [step, sent] : steps) {
    con.Write(step);
    EXPECT_EQ(Sent(), "") << "sent before the pause";
    con.Pause();
    EXPECT_EQ(Sent(), sent);
  }
}

TEST_F(PosixConsoleOverPipes, PausesTakeTheirStepsTime) {
  ConsoleCore con(std::make_unique<PosixPlatform>(keys_[0], screen_[1]), TerminalEncoding::kUtf8, kStep);
  const auto took = TypeIn(con);
  EXPECT_GE(took, kSteps * kStep);
  EXPECT_LT(took, kSteps * kStep + milliseconds(1000)) << "far beyond the pace";
}

TEST_F(PosixConsoleOverPipes, AfterALongKeyWaitThePaceStartsAfresh) {
  ConsoleCore con(std::make_unique<PosixPlatform>(keys_[0], screen_[1]), TerminalEncoding::kUtf8, kStep);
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
