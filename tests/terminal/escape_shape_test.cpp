// How the stream reader cuts escape sequences: where a sequence goes on, where it
// ends, where it is no sequence, and how long the whole one at the start of a write is.
#include "terminal/escape_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace terminal {
namespace {

struct StepCase {
  const char* name;
  std::string collected;
  char byte;
  EscapeStep step;
};

class EscapeSteps : public testing::TestWithParam<StepCase> {};

TEST_P(EscapeSteps, EachByteContinuesCompletesOrAbandons) {
  const StepCase& c = GetParam();
  EXPECT_EQ(NextEscapeStep(c.collected, static_cast<std::uint8_t>(c.byte)), c.step);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, EscapeSteps,
    testing::Values(StepCase{"CsiOpens", "\x1b", '[', EscapeStep::kContinue},
                    StepCase{"CsiParameter", "\x1b[2", ';', EscapeStep::kContinue},
                    StepCase{"CsiPrivateMark", "\x1b[", '?', EscapeStep::kContinue},
                    StepCase{"CsiFinal", "\x1b[24;5", 'H', EscapeStep::kComplete},
                    StepCase{"CsiIntermediateThenFinal", "\x1b[1 ", 'q', EscapeStep::kComplete},
                    StepCase{"ParameterAfterIntermediate", "\x1b[1 ", '2', EscapeStep::kAbandon},
                    StepCase{"CsiDigitIsNoFinal", "\x1b[", '7', EscapeStep::kContinue},
                    StepCase{"EscDigitIsFinal", "\x1b", '7', EscapeStep::kComplete},
                    StepCase{"EscIntermediate", "\x1b", '(', EscapeStep::kContinue},
                    StepCase{"EscIntermediateThenFinal", "\x1b(", 'B', EscapeStep::kComplete},
                    StepCase{"ControlEndsTheAttempt", "\x1b[", '\a', EscapeStep::kAbandon},
                    StepCase{"SecondEscEndsTheAttempt", "\x1b[1", '\x1b', EscapeStep::kAbandon},
                    StepCase{"HighByteEndsTheAttempt", "\x1b[", '\x82', EscapeStep::kAbandon},
                    StepCase{"DeleteEndsTheAttempt", "\x1b", '\x7f', EscapeStep::kAbandon},
                    StepCase{"LastByteBeforeTheLimit", "\x1b[" + std::string(kLongestSequence - 3, '1'), 'm',
                             EscapeStep::kComplete},
                    StepCase{"TooLongIsNoSequence", "\x1b[" + std::string(kLongestSequence - 2, '1'), 'm',
                             EscapeStep::kAbandon}),
    [](const testing::TestParamInfo<StepCase>& param_info) { return std::string(param_info.param.name); });

struct LengthCase {
  const char* name;
  std::string text;
  std::size_t length;
};

class WholeSequences : public testing::TestWithParam<LengthCase> {};

TEST_P(WholeSequences, LengthOfTheSequenceAtTheStart) {
  const LengthCase& c = GetParam();
  EXPECT_EQ(CompleteSequenceLength(c.text), c.length);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, WholeSequences,
    testing::Values(LengthCase{"CsiThenText", "\x1b[0;37;40mABC", 10},
                    LengthCase{"EscThenText", "\x1b" "7X", 2},
                    LengthCase{"CutOffByTheEnd", "\x1b[24;", 0},
                    LengthCase{"LoneEsc", "\x1b", 0},
                    LengthCase{"NoSequenceAfterAll", "\x1b[1\a2J", 0},
                    LengthCase{"NotAnEsc", "A\x1b[J", 0},
                    LengthCase{"LongestThatCounts", "\x1b[" + std::string(kLongestSequence - 3, '1') + "m", kLongestSequence},
                    LengthCase{"TooLong", "\x1b[" + std::string(kLongestSequence - 2, '1') + "m", 0}),
    [](const testing::TestParamInfo<LengthCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace terminal
