// How the stream reader cuts escape sequences: where a sequence goes on, where it
// ends, where it is no sequence; and a control sequence's parts.
#include "terminal/escape_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace terminal {
namespace {

// Checks two functions on literal byte strings: NextEscapeStep, which judges one new byte against
// the bytes already collected, and PartsOf, which splits a finished sequence. Each StepCase is one
// independent call, so a row must spell out its whole prefix, ESC included; nothing carries over
// from the row before.
struct StepCase {
  const char* name;
  std::string collected;
  char byte;
  EscapeStep step;
};

class EscapeSteps : public testing::TestWithParam<StepCase> {};

TEST_P(EscapeSteps, EachByteContinuesCompletesOrAbandons) {
  const StepCase& c = GetParam();
  // Plain char may be signed, so '\x82' can be negative; the cast gives the byte value 0x82 that
  // the high-byte case means.
  EXPECT_EQ(NextEscapeStep(c.collected, static_cast<std::uint8_t>(c.byte)), c.step);
}

// The last two rows pin the limit, which counts the new byte too. ESC and [ make 2, so
// kLongestSequence - 3 digits plus 'm' come to exactly kLongestSequence and complete; one digit
// more makes kLongestSequence + 1 and is abandoned, though 'm' is a valid final byte.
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

TEST(SequenceParts, AControlSequenceIsItsParametersAndItsFinalByte) {
  const SequenceParts move = PartsOf("\x1b[24;5H");
  EXPECT_TRUE(move.csi);
  EXPECT_EQ(move.params, "24;5");
  EXPECT_EQ(move.final_byte, 'H');
  // Missing parameters stay an empty string; no default is filled in.
  EXPECT_EQ(PartsOf("\x1b[m").params, "");
  EXPECT_EQ(PartsOf("\x1b[1 q").params, "1 ") << "intermediates stand with the parameters";
  // The literal is split because \x takes every hex digit that follows: "\x1b7" would be read as
  // one escape, not ESC and then 7.
  EXPECT_FALSE(PartsOf("\x1b" "7").csi);
  EXPECT_FALSE(PartsOf("\x1b(B").csi);
}

}  // namespace
}  // namespace terminal
