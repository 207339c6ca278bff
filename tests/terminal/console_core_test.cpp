// The shared console core: what it hands its output side and when, and its paced
// steps, timed against deadlines, catching up after a short stall, starting afresh
// after a long one.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "content/content_tables.h"
#include "screen/console.h"
#include "terminal/console_core.h"

namespace terminal {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Sleeps for real, one step overslept by `stall`, and keeps every deadline.
class SleepingPlatform : public Platform {
 public:
  SleepingPlatform(std::vector<Clock::time_point>& deadlines, int stalled_step, milliseconds stall)
      : deadlines_(deadlines), stalled_step_(stalled_step), stall_(stall) {}

  void WriteAll(std::string_view) override {}
  bool ReadInput(std::string&) override { return false; }
  InputWait WaitForInput(std::chrono::nanoseconds) override { return InputWait::kNone; }
  void SleepUntil(Clock::time_point deadline) override {
    const bool stalled = static_cast<int>(deadlines_.size()) == stalled_step_;
    deadlines_.push_back(deadline);
    std::this_thread::sleep_until(stalled ? deadline + stall_ : deadline);
  }

 private:
  std::vector<Clock::time_point>& deadlines_;
  int stalled_step_;
  milliseconds stall_;
};

// An output side that notes what the core asks of it: each show with the character
// at the top left, and whether the screen was cleared or rang the bell since the last.
class RecordingSide : public OutputSide {
 public:
  explicit RecordingSide(std::vector<std::string>& log) : log_(log) {}
  void Show(const ScreenModel& screen) override {
    log_.push_back("show " + std::to_string(screen.At(1, 1).code) + (screen.cleared_since_shown() ? " clear" : "") +
                   (screen.bells() > 0 ? " bell" : ""));
  }
  void Forget() override { log_.push_back("forget"); }
  void KeepWayOut(const WayOut& plan) override {
    log_.push_back("way out " + std::to_string(static_cast<int>(plan.cursor)) + " " + std::to_string(plan.row));
  }

 private:
  std::vector<std::string>& log_;
};

// No keys; the size it is told, reported as a resize when it changes.
class SizedPlatform : public Platform {
 public:
  explicit SizedPlatform(TerminalSize& size) : size_(size) {}
  void WriteAll(std::string_view) override {}
  bool ReadInput(std::string&) override { return false; }
  InputWait WaitForInput(std::chrono::nanoseconds) override { return InputWait::kNone; }
  void SleepUntil(Clock::time_point) override {}
  Events TakeEvents() override { return {.resized = std::exchange(reported_, size_) != size_}; }
  std::optional<TerminalSize> Size() override { return size_; }

 private:
  TerminalSize& size_;
  TerminalSize reported_ = size_;
};

TEST(ConsoleCoreSide, ShowsAtEachPointTheNoticeAsAScreenOfItsOwnAndTheWayOutAsPlanned) {
  std::vector<std::string> log;
  TerminalSize size{25, 80};
  ConsoleCore core(std::make_unique<SizedPlatform>(size), std::make_unique<RecordingSide>(log), TerminalEncoding::kUtf8,
                   milliseconds{0});
  core.SetSizeNoticeText(content::size_notice);
  core.Write("\x1b[2J");
  core.Write("\x92\x5f\a");  // 胆, the bell
  EXPECT_TRUE(log.empty()) << "nothing before a point a person could see it";
  core.Pause();
  core.Pause();
  size = {20, 60};
  core.Write("\x1b[22;5Hx");
  EXPECT_THROW(core.Pause(), screen::InputClosed);  // nobody there to make it larger
  core.Finish(false);
  const std::vector<std::string> want = {
      "show 37471 clear bell",  // the screen as the screens wrote it, the clear and the bell with it
      "way out 2 1",            // below row 1
      "show 37471",             // nothing new since: the side finds nothing to do
      "show 35302 clear",       // the notice, a screen of its own (画 at the top left)
      "way out 2 4",            // below the notice; the screens' x waits behind it
  };
  EXPECT_EQ(log, want);
}

// A continue draws the screen again: the side forgets what it showed first.
TEST(ConsoleCoreSide, ARepaintForgetsWhatWasShownThenShows) {
  std::vector<std::string> log;
  TerminalSize size{25, 80};
  ConsoleCore core(std::make_unique<SizedPlatform>(size), std::make_unique<RecordingSide>(log), TerminalEncoding::kUtf8,
                   milliseconds{0});
  core.Write("\x1b[2JA");
  core.Pause();
  size = {30, 90};
  core.Pause();
  const std::vector<std::string> want = {"show 65 clear", "way out 2 1", "forget", "show 65", "show 65"};
  EXPECT_EQ(log, want);
}

struct StallCase {
  const char* name;
  milliseconds stall;
  bool caught_up;  // the steps after it keep the old schedule
};

class PacedSteps : public testing::TestWithParam<StallCase> {};

TEST_P(PacedSteps, KeepTheirScheduleOrStartAfresh) {
  const StallCase& c = GetParam();
  constexpr milliseconds kStep{2};
  constexpr int kStalledStep = 2;
  std::vector<Clock::time_point> deadlines;
  ConsoleCore core(std::make_unique<SleepingPlatform>(deadlines, kStalledStep, c.stall), TerminalEncoding::kUtf8,
                   kStep);
  for (int i = 0; i < 6; ++i) core.Pause();
  ASSERT_EQ(deadlines.size(), 6u);
  for (std::size_t i = 1; i < deadlines.size(); ++i) {
    const auto gap = deadlines[i] - deadlines[i - 1];
    if (i == kStalledStep + 1 && !c.caught_up) {
      EXPECT_GE(gap, c.stall) << "the step after the stall starts from the stall's end";
    } else {
      EXPECT_EQ(gap, kStep) << "step " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stalls, PacedSteps,
                         testing::Values(StallCase{"None", milliseconds{0}, true},
                                         StallCase{"ABrowserFrame", milliseconds{17}, true},
                                         StallCase{"LongerThanAPersonOverlooks", milliseconds{150}, false}),
                         [](const testing::TestParamInfo<StallCase>& param_info) { return std::string(param_info.param.name); });

// Input in pieces, each either there within the wait for an escape sequence's rest
// or not; records every wait asked for.
struct Piece {
  std::string bytes;
  bool in_time;
};

class ScriptedInput : public Platform {
 public:
  ScriptedInput(std::vector<Piece> pieces, std::vector<std::chrono::nanoseconds>& waits)
      : pieces_(std::move(pieces)), waits_(waits) {}

  void WriteAll(std::string_view) override {}
  bool ReadInput(std::string& bytes) override {
    if (next_ == pieces_.size()) return false;
    bytes += pieces_[next_++].bytes;
    return true;
  }
  InputWait WaitForInput(std::chrono::nanoseconds limit) override {
    waits_.push_back(limit);
    return next_ < pieces_.size() && pieces_[next_].in_time ? InputWait::kReady : InputWait::kNone;
  }
  void SleepUntil(Clock::time_point) override {}

 private:
  std::vector<Piece> pieces_;
  std::size_t next_ = 0;
  std::vector<std::chrono::nanoseconds>& waits_;
};

struct WaitCase {
  const char* name;
  std::vector<Piece> pieces;
  std::string keys;
  std::size_t waits;  // how often the core waited for the rest of a sequence
};

class EscapeWait : public testing::TestWithParam<WaitCase> {};

TEST_P(EscapeWait, SettlesEveryHeldSequenceBeforeAKeyGoesOut) {
  const WaitCase& c = GetParam();
  std::vector<std::chrono::nanoseconds> waits;
  ConsoleCore core(std::make_unique<ScriptedInput>(c.pieces, waits), TerminalEncoding::kUtf8, milliseconds{0});
  std::string keys;
  try {
    for (;;) keys += static_cast<char>(core.ReadKey());
  } catch (const screen::InputClosed&) {
  }
  EXPECT_EQ(keys, c.keys);
  EXPECT_EQ(waits.size(), c.waits);
  for (const auto wait : waits) EXPECT_EQ(wait, kEscapeSequenceWait);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeWait,
    testing::Values(WaitCase{"WholeSequenceNeedsNoWait", {{"\x1b[15~1", true}}, "?1", 0},
                    WaitCase{"RestInTime", {{"\x1b[1", true}, {"5~", true}, {"1", true}}, "?1", 1},
                    WaitCase{"LoneEscThenAKeyLate", {{"x\x1b", true}, {"1", false}}, "x\x1b" "1", kSilentWaitsToEnd},
                    WaitCase{"EscThenAKeyInTime", {{"\x1b", true}, {"1", true}}, "\x1b" "1", 1},
                    WaitCase{"EscAtTheEnd", {{"\x1b", true}}, "\x1b", kSilentWaitsToEnd}),
    [](const testing::TestParamInfo<WaitCase>& param_info) { return std::string(param_info.param.name); });

// Signals during the wait for a sequence's rest (a resize, say, or a storm of
// them) are acted on, and the wait goes on only for what is left of it: however
// many come, a lone Esc still counts as a key in time.
class InterruptedWaits : public Platform {
 public:
  explicit InterruptedWaits(std::vector<std::chrono::nanoseconds>& waits) : waits_(waits) {}

  void WriteAll(std::string_view) override {}
  bool ReadInput(std::string& bytes) override {
    if (esc_sent_) return false;
    esc_sent_ = true;
    bytes += '\x1b';
    return true;
  }
  // The first wait of each window is cut short by a signal after kInterruptAfter.
  InputWait WaitForInput(std::chrono::nanoseconds limit) override {
    waits_.push_back(limit);
    if (waits_.size() % 2 == 0) return InputWait::kNone;
    std::this_thread::sleep_for(kInterruptAfter);
    return InputWait::kInterrupted;
  }
  void SleepUntil(Clock::time_point) override {}
  Events TakeEvents() override { return {.resized = true}; }

  static constexpr milliseconds kInterruptAfter{30};

 private:
  bool esc_sent_ = false;
  std::vector<std::chrono::nanoseconds>& waits_;
};

TEST(EscapeWait, AnInterruptedWaitGoesOnOnlyForWhatIsLeft) {
  std::vector<std::chrono::nanoseconds> waits;
  ConsoleCore core(std::make_unique<InterruptedWaits>(waits), TerminalEncoding::kUtf8, milliseconds{0});
  EXPECT_EQ(core.ReadKey(), 0x1b);
  ASSERT_EQ(waits.size(), 2u * kSilentWaitsToEnd);
  for (std::size_t i = 0; i < waits.size(); i += 2) {
    EXPECT_EQ(waits[i], kEscapeSequenceWait) << "window " << i / 2;
    EXPECT_LE(waits[i + 1], kEscapeSequenceWait - InterruptedWaits::kInterruptAfter) << "window " << i / 2;
  }
}

}  // namespace
}  // namespace terminal
