// The console core's answers to what happens to the terminal from outside, on a
// scripted platform: stops, resizes, a terminal too small, end requests, and the
// pace of paced text around them.
#include "terminal/console_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "content/content_tables.h"

namespace terminal {
namespace {

using namespace std::chrono_literals;
using Events = Platform::Events;

// One thing the terminal does when the core next reads or sleeps.
struct Step {
  std::string typed;                      // bytes for ReadInput
  Events events = {};                     // recorded by the time the read returns
  std::optional<TerminalSize> size = {};  // the size from then on
  bool typed_before = false;              // already waiting when the core looks (WaitForInput)
  std::optional<Events> cuts_wait = {};   // a signal with these events cuts the first wait for it short
};

struct World {
  std::deque<Step> reads;   // once empty, input has ended
  std::deque<std::optional<Step>> sleeps;  // a sleep with a step ends early with its events
  std::optional<TerminalSize> size = TerminalSize{25, 80};
  Events pending;
  Events after_stop;  // recorded while stopped
  std::string written;
  std::string exit_bytes;        // the latest kept
  std::vector<std::string> log;  // "write:<bytes>", "stop", "take-again", "end", "give-back:<exit bytes>"
  std::vector<std::chrono::steady_clock::time_point> deadlines;
  int size_asked = 0;
};

class ScriptedPlatform : public Platform {
 public:
  explicit ScriptedPlatform(World& world) : w_(world) {}
  void WriteAll(std::string_view bytes) override {
    w_.written += bytes;
    w_.log.push_back("write:" + std::string(bytes));
  }
  bool ReadInput(std::string& bytes) override {
    if (w_.reads.empty()) return false;
    Take(w_.reads.front());
    bytes += w_.reads.front().typed;
    w_.reads.pop_front();
    return true;
  }
  InputWait WaitForInput(std::chrono::nanoseconds) override {
    if (!w_.reads.empty() && w_.reads.front().cuts_wait) {
      w_.pending = *std::exchange(w_.reads.front().cuts_wait, std::nullopt);
      return InputWait::kInterrupted;
    }
    return !w_.reads.empty() && w_.reads.front().typed_before ? InputWait::kReady : InputWait::kNone;
  }
  void SleepUntil(std::chrono::steady_clock::time_point deadline) override {
    w_.deadlines.push_back(deadline);
    std::optional<Step> step;
    if (!w_.sleeps.empty()) {
      step = w_.sleeps.front();
      w_.sleeps.pop_front();
    }
    if (step) {
      Take(*step);
    } else {
      std::this_thread::sleep_until(deadline);
    }
  }
  Events TakeEvents() override { return std::exchange(w_.pending, Events{}); }
  std::optional<TerminalSize> Size() override {
    ++w_.size_asked;
    return w_.size;
  }
  void StopHere() override {
    w_.log.push_back("stop");
    w_.pending = std::exchange(w_.after_stop, Events{});
  }
  void TakeAgain() override { w_.log.push_back("take-again"); }
  void EndHere() override { w_.log.push_back("end"); }
  void KeepExitBytes(std::string_view bytes) override { w_.exit_bytes = bytes; }
  void GiveBack() override { w_.log.push_back("give-back:" + w_.exit_bytes); }

 private:
  void Take(const Step& step) {
    w_.pending = step.events;
    if (step.size) w_.size = step.size;
  }
  World& w_;
};

struct Core {
  explicit Core(World& world, std::chrono::nanoseconds pace = 0ns,
                EscapeSide::Clears clears = EscapeSide::Clears::kInBackground)
      : leave(world.exit_bytes),
        console(std::make_unique<ScriptedPlatform>(world), TerminalEncoding::kUtf8, pace, clears) {
    console.SetSizeNoticeText(content::size_notice);
  }
  const std::string& leave;
  ConsoleCore console;
};

Events Stop() { return {.stop = true}; }
Events Resized() { return {.resized = true}; }
Events Continued() { return {.continued = true}; }
Events End() { return {.end = true}; }

std::size_t IndexOf(const std::vector<std::string>& log, std::string_view entry) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == entry) return i;
  }
  return log.size();
}

const std::string kMenu = "\x1b[2J\x1b[5;5Hmenu";

TEST(ConsoleCoreEvents, AStopGivesTheTerminalBackAndTheContinueDrawsTheScreenAgain) {
  World world;
  world.reads = {{"", Stop()}, {"4"}};
  Core core(world);
  core.console.Write(kMenu);
  EXPECT_EQ(core.console.ReadKey(), '4');
  ASSERT_EQ(world.log.size(), 4u);
  EXPECT_NE(world.log[0].find("menu"), std::string::npos) << "the screen is out before the stop";
  EXPECT_EQ(world.log[1], "stop");
  EXPECT_EQ(world.log[2], "take-again");
  EXPECT_NE(world.log[3].find("\x1b[2J"), std::string::npos) << "drawn again from a clear";
  EXPECT_NE(world.log[3].find("\x1b[5;5Hmenu"), std::string::npos);
  EXPECT_EQ(core.leave, "\x1b[5;1H\r\n\x1b[0m\x1b[J") << "set before the stop: below the screen";
}

// An end asked for in the last moment, after the last key and before the way out,
// still ends the program as it asked (by its signal), the terminal given back.
TEST(ConsoleCoreEvents, AnEndAskedAsTheProgramFinishesStillEndsItByTheRequest) {
  World world;
  world.reads = {{"4"}};
  Core core(world);
  core.console.Write(kMenu);
  EXPECT_EQ(core.console.ReadKey(), '4');
  world.pending = End();
  core.console.Finish(true);
  EXPECT_LT(IndexOf(world.log, "end"), world.log.size());
}

// An end asked during a paced step's sleep is acted on there, not a step later.
TEST(ConsoleCoreEvents, AnEndAskedDuringAPacedStepIsActedOnAtOnce) {
  World world;
  world.sleeps = {Step{"", End()}};
  Core core(world, 100ms);
  core.console.Write(kMenu);
  core.console.Pause();
  EXPECT_LT(IndexOf(world.log, "end"), world.log.size()) << "not acted on within the step";
}

// Where clears must be painted, they are painted over the terminal's own size,
// as it is at the first look and after a resize.
TEST(ConsoleCoreEvents, PaintedClearsCoverTheTerminalsSize) {
  World world;
  world.size = TerminalSize{30, 100};
  world.reads = {{"x", Resized(), TerminalSize{40, 120}}, {"4"}};
  Core core(world, 0ns, EscapeSide::Clears::kInDefaultColours);
  core.console.Write(kMenu);
  EXPECT_EQ(core.console.ReadKey(), 'x');
  ASSERT_FALSE(world.log.empty());
  const std::string& first = world.log.front();
  EXPECT_NE(first.find("\x1b[30;1H" + std::string(100, ' ')), std::string::npos);
  EXPECT_EQ(first.find("\x1b[31;1H"), std::string::npos);
  EXPECT_EQ(core.console.ReadKey(), '4');
  EXPECT_NE(world.written.find("\x1b[40;1H" + std::string(120, ' ')), std::string::npos) << "after the resize";
}

// The size is asked at the first look and whenever it can have changed, not for
// every write a screen makes.
TEST(ConsoleCoreEvents, TheSizeIsAskedAtTheFirstLookNotForEveryWrite) {
  World world;
  world.reads = {{"4"}};
  Core core(world);
  for (int i = 0; i < 10; ++i) core.console.Write(kMenu);
  EXPECT_EQ(world.size_asked, 0);
  EXPECT_EQ(core.console.ReadKey(), '4');
  EXPECT_EQ(world.size_asked, 1);
}

// A wrong key's bell, then the screen drawn again, and a resize seen before it is
// shown: the repaint shows the screen as it stands, the bell included.
TEST(ConsoleCoreEvents, ABellGatheredBeforeARepaintStillSounds) {
  World world;
  world.reads = {{"x"}, {"y"}};
  Core core(world);
  core.console.Write(kMenu);
  EXPECT_EQ(core.console.ReadKey(), 'x');
  world.pending = Resized();
  core.console.Write("\a" + kMenu);
  EXPECT_EQ(core.console.ReadKey(), 'y');
  ASSERT_EQ(world.log.size(), 2u);
  EXPECT_NE(world.log[1].find("\x1b[5;5Hmenu"), std::string::npos) << "drawn again";
  EXPECT_EQ(std::count(world.log[1].begin(), world.log[1].end(), '\a'), 1) << "the bell sounds once";
}

TEST(ConsoleCoreEvents, AContinueFromAStopNotSeenTakesTheTerminalAndDrawsAgain) {
  World world;
  world.reads = {{"", Continued()}, {"x"}};
  Core core(world);
  core.console.Write(kMenu);
  EXPECT_EQ(core.console.ReadKey(), 'x');
  EXPECT_EQ(IndexOf(world.log, "stop"), world.log.size());
  EXPECT_LT(IndexOf(world.log, "take-again"), world.log.size());
  EXPECT_NE(world.written.find("menu"), world.written.rfind("menu")) << "drawn twice";
}

TEST(ConsoleCoreEvents, AResizeThatFitsDrawsTheScreenAgainBeforeTheKey) {
  World world;
  world.reads = {{"", Resized(), TerminalSize{30, 100}}, {"x"}};
  Core core(world);
  core.console.Write(kMenu);
  EXPECT_EQ(core.console.ReadKey(), 'x');
  ASSERT_EQ(world.log.size(), 2u);
  EXPECT_NE(world.log[1].find("\x1b[5;5Hmenu"), std::string::npos);
}

// Too small from the start: the notice instead of the screen. A key typed before the
// notice counts; keys typed while it shows are dropped.
TEST(ConsoleCoreEvents, ATerminalTooSmallShowsTheNoticeAndDropsKeysTypedMeanwhile) {
  World world;
  world.size = TerminalSize{20, 60};
  world.reads = {{"a", {}, {}, true}, {"b"}, {"c", Resized(), TerminalSize{25, 70}}, {"d", Resized(), TerminalSize{24, 80}},
                 {"e"}};
  Core core(world);
  core.console.Write(kMenu);
  EXPECT_EQ(core.console.ReadKey(), 'a');
  EXPECT_EQ(core.console.ReadKey(), 'e');
  ASSERT_EQ(world.log.size(), 3u);
  EXPECT_EQ(world.log[0].find("menu"), std::string::npos) << "no clipped screen";
  EXPECT_NE(world.log[0].find("60桁 20行"), std::string::npos) << world.log[0];
  EXPECT_NE(world.log[1].find("70桁 25行"), std::string::npos) << "the notice follows the size";
  EXPECT_NE(world.log[2].find("\x1b[5;5Hmenu"), std::string::npos) << "the screen once it fits";
}

// What the notice drops it drops whole: an Esc or the start of a character or of a
// key sequence typed while it shows is no key once the screen is back.
struct DropCase {
  const char* name;
  std::string typed_during_notice;
};

class NoticeDrops : public testing::TestWithParam<DropCase> {};

TEST_P(NoticeDrops, WhatIsTypedWhileItShowsWhole) {
  World world;
  world.size = TerminalSize{20, 60};
  world.reads = {{GetParam().typed_during_notice}, {"", Resized(), TerminalSize{24, 80}}, {"e"}};
  Core core(world);
  core.console.Write(kMenu);
  EXPECT_EQ(core.console.ReadKey(), 'e');
}

INSTANTIATE_TEST_SUITE_P(Cases, NoticeDrops,
                         testing::Values(DropCase{"LoneEsc", "\x1b"}, DropCase{"CutCharacter", "\xe8\x83"},
                                         DropCase{"CutSequence", "\x1b[2"}, DropCase{"CutReply", "\x1b]11;rgb:"}),
                         [](const testing::TestParamInfo<DropCase>& param_info) { return std::string(param_info.param.name); });

// A second resize that is still too small keeps the notice up: a key typed under
// it is dropped, not taken for one typed before the notice.
TEST(ConsoleCoreEvents, AKeyTypedUnderTheNoticeStaysDroppedAfterASecondResizeTooSmall) {
  World world;
  world.size = TerminalSize{20, 60};
  world.reads = {{"", Resized(), TerminalSize{22, 70}}, {"1", {}, {}, true}, {"", Resized(), TerminalSize{24, 80}},
                 {"e"}};
  Core core(world);
  core.console.Write(kMenu);
  EXPECT_EQ(core.console.ReadKey(), 'e');
}

// Keys typed before the notice appeared count once each, in the order typed.
TEST(ConsoleCoreEvents, KeysTypedBeforeTheNoticeCountOnceEach) {
  World world;
  world.reads = {{"1", Resized(), TerminalSize{20, 60}},
                 {"2", {}, {}, true},
                 {"", Resized(), TerminalSize{24, 80}},
                 {"3"}};
  Core core(world);
  core.console.Write(kMenu);
  std::string keys;
  for (int i = 0; i < 3; ++i) keys += static_cast<char>(core.console.ReadKey());
  EXPECT_EQ(keys, "123");
}

// The end of input finishes what the decoder holds: the last key still counts,
// also when the input ends while the notice shows keys typed before it.
struct EndCase {
  const char* name;
  std::string typed;
  std::string keys;
  bool too_small = false;  // the notice shows at first, and goes before input ends
};

class EndOfInput : public testing::TestWithParam<EndCase> {};

TEST_P(EndOfInput, KeepsTheLastKey) {
  const EndCase& c = GetParam();
  World world;
  world.reads = {{c.typed, {}, {}, true}};
  if (c.too_small) {
    world.size = TerminalSize{20, 60};
    world.reads.push_back({"", Resized(), TerminalSize{24, 80}});
  }
  Core core(world);
  core.console.Write(kMenu);
  std::string keys;
  EXPECT_THROW(
      for (;;) keys += static_cast<char>(core.console.ReadKey()), screen::InputClosed);
  EXPECT_EQ(keys, c.keys);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndOfInput,
                         testing::Values(EndCase{"LoneEsc", "x\x1b", "x\x1b"},
                                         EndCase{"CutCharacter", "x\xe8\x83", "x?"},
                                         EndCase{"CutSequence", "x\x1b[2", "x?"},
                                         EndCase{"LoneEscTypedBeforeTheNotice", "x\x1b", "x\x1b", true},
                                         EndCase{"CutCharacterTypedBeforeTheNotice", "x\xe8\x83", "x?", true}),
                         [](const testing::TestParamInfo<EndCase>& param_info) { return std::string(param_info.param.name); });

// With no input to come nobody can answer the notice (stdin /dev/null, a hang-up
// not passed on): the program ends below it instead of waiting for ever.
TEST(ConsoleCoreEvents, TheNoticeEndsWithTheInput) {
  World world;
  world.size = TerminalSize{10, 40};
  world.sleeps = {Step{"", Resized(), TerminalSize{25, 80}}};
  Core core(world);
  core.console.Write(kMenu);
  EXPECT_THROW(core.console.ReadKey(), screen::InputClosed);
  EXPECT_TRUE(world.deadlines.empty()) << "it slept, waiting for a size";
  core.console.Finish(false);
  ASSERT_EQ(world.log.size(), 2u);
  EXPECT_NE(world.log[0].find("40桁 10行"), std::string::npos) << world.log[0];
  EXPECT_EQ(world.log[1], "give-back:\x1b[4;1H\r\n\x1b[0m\x1b[J") << "below the notice, once";
}

// What comes while the program is stopped is acted on before anything is drawn
// again: bash's kill %1 (an end, then the continue), or Ctrl-Z pressed again right
// after fg (the second stop is not lost).
struct WhileStopped {
  const char* name;
  Events recorded;
  const char* next;  // the log entry after the stop
};

class ConsoleCoreWhileStopped : public testing::TestWithParam<WhileStopped> {};

TEST_P(ConsoleCoreWhileStopped, IsActedOnBeforeAnyRepaint) {
  World world;
  world.reads = {{"", Stop()}, {"4"}};
  world.after_stop = GetParam().recorded;
  Core core(world);
  core.console.Write(kMenu);
  EXPECT_EQ(core.console.ReadKey(), '4');
  ASSERT_GE(world.log.size(), 3u);
  EXPECT_EQ(world.log[1], "stop");
  EXPECT_EQ(world.log[2], GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleCoreWhileStopped,
                         testing::Values(WhileStopped{"AnEnd", {.continued = true, .end = true}, "end"},
                                         WhileStopped{"AnotherStop", {.continued = true, .stop = true}, "stop"}),
                         [](const testing::TestParamInfo<WhileStopped>& test) { return std::string(test.param.name); });

// Esc, a resize, then the rest of the key sequence within the wait (a sequence
// in pieces over ssh): one key and one repaint, not Esc and two stray keys.
TEST(ConsoleCoreEvents, AResizeDuringTheWaitForASequencesRestKeepsTheSequenceWhole) {
  World world;
  world.reads = {{"\x1b"}, {"[A", {}, {}, true, Resized()}, {"x"}};
  Core core(world);
  core.console.Write(kMenu);
  std::string expected;
  KeyDecoder whole(TerminalEncoding::kUtf8);
  whole.Feed("\x1b[A", expected);
  std::string keys;
  for (std::size_t i = 0; i < expected.size(); ++i) keys += static_cast<char>(core.console.ReadKey());
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(core.console.ReadKey(), 'x');
  std::size_t repaints = 0;
  for (std::size_t at = world.written.find("\x1b[2J"); at != std::string::npos; at = world.written.find("\x1b[2J", at + 1)) {
    ++repaints;
  }
  EXPECT_EQ(repaints, 2u) << "the screen, and one repaint";
}

TEST(ConsoleCoreEvents, AnEndRequestIsActedOnAfterTheScreenIsOut) {
  World world;
  world.reads = {{"", End()}, {"4"}};
  Core core(world);
  core.console.Write(kMenu);
  core.console.ReadKey();
  ASSERT_GE(world.log.size(), 2u);
  EXPECT_NE(world.log[0].find("menu"), std::string::npos);
  EXPECT_EQ(world.log[1], "end");
}

TEST(ConsoleCoreEvents, TheClosingNoteKeepsItsOwnEnd) {
  World world;
  Core core(world);
  core.console.Write("\x1b[2J\x1b[14;10Hnote\r\n\r\n\r\n\r\n\x1b[0m");
  core.console.Finish(true);
  EXPECT_EQ(core.leave, "\x1b[0m\x1b[J");
}

// A repaint in the middle of paced text: the step still ends at its deadline, and
// the next steps keep their spacing.
TEST(ConsoleCoreEvents, PacedStepsKeepTheirDeadlinesAcrossARepaint) {
  World world;
  world.sleeps = {std::nullopt, Step{"", Resized()}};  // the second pause is cut short by a resize
  // The steps really sleep, and a step begun later than its length after its deadline
  // starts afresh: a step of a second keeps a busy machine's stalls (seen: 300 ms)
  // from turning this into that case.
  constexpr auto kStep = 1s;
  Core core(world, kStep);
  core.console.Write(kMenu);
  for (int i = 0; i < 3; ++i) core.console.Pause();
  ASSERT_EQ(world.deadlines.size(), 4u);
  EXPECT_EQ(world.deadlines[1], world.deadlines[0] + kStep);
  EXPECT_EQ(world.deadlines[2], world.deadlines[1]) << "after the repaint the same step sleeps on";
  EXPECT_EQ(world.deadlines[3], world.deadlines[2] + kStep);
  EXPECT_NE(world.written.rfind("\x1b[5;5Hmenu"), world.written.find("\x1b[5;5Hmenu"));
}

}  // namespace
}  // namespace terminal
