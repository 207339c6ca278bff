// The terminal adapter's input side: terminal bytes in, Shift_JIS keys out.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace terminal {
namespace {

// Each case feeds terminal bytes to a KeyDecoder and compares the Shift_JIS bytes it appends to a
// string. One-shot cases go through Keys, which gives the decoder the whole input and then calls
// Finish, so a character still incomplete at the end comes out too. The scripted cases run Feed,
// Timeout and Finish in a listed order on a single decoder, because what it keeps between those
// calls is what they check. The expected string is therefore the output of a whole script, not of
// its last step.
std::string Keys(std::string_view bytes, TerminalEncoding encoding = TerminalEncoding::kUtf8) {
  KeyDecoder decoder(encoding);
  std::string keys;
  decoder.Feed(bytes, keys);
  decoder.Finish(keys);
  return keys;
}

// The name becomes part of the GoogleTest test name, so it has to be unique in the table and made
// of letters, digits and underscores.
struct KeyCase {
  const char* name;
  std::string terminal;
  std::string keys;
};

class Utf8Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Utf8Keys, Decodes) { EXPECT_EQ(Keys(GetParam().terminal), GetParam().keys); }

// "１" arrives as the three bytes EF BC 91 and leaves as 82 50, which counts as two keys. The
// cut-off pair E8 83 gives one "?" for both bytes, while FF and C0 give one each. Literals such as
// "\x80" "1" stay split because a hex escape would otherwise take the digit after it as its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Keys,
    testing::Values(KeyCase{"AsciiAndControls", "1a\r\x03\x1b", "1a\r\x03\x1b"},
                    KeyCase{"FullWidthDigitIsTwoKeys", "１", "\x82\x50"},
                    KeyCase{"Kanji", "胆", "\x92\x5f"},
                    KeyCase{"HalfWidthKatakanaIsOneKey", "ｱ", "\xb1"},
                    KeyCase{"NoShiftJisFormIsOneUnmappableKey", "😀x", "?x"},
                    KeyCase{"StrayContinuationByte", "\x80" "1", "?1"},
                    KeyCase{"CutShortByAscii", "\xe8\x83" "1", "?1"},
                    KeyCase{"CutShortAtTheEnd", "\xe8\x83", "?"},
                    KeyCase{"InvalidLeadByte", "\xff\xc0", "??"}),
    [](const testing::TestParamInfo<KeyCase>& param_info) { return std::string(param_info.param.name); });

TEST(KeyDecoder, HoldsACharacterSplitAcrossReads) {
  KeyDecoder decoder(TerminalEncoding::kUtf8);
  std::string keys;
  decoder.Feed("\xef\xbc", keys);
  // The first two bytes of "１" must give nothing yet, not even a "?"; the byte 91 in the next read
  // completes 82 50.
  EXPECT_EQ(keys, "");
  decoder.Feed("\x91" "0", keys);
  EXPECT_EQ(keys, "\x82\x50" "0");
}

// A script of what reaches the decoder: bytes, the end of the wait for the rest of
// an escape sequence, or the end of input.
struct Step {
  // Only kBytes steps use the bytes field; the other two kinds leave it empty.
  enum Kind { kBytes, kTimeUp, kEnd } kind;
  std::string bytes;
};
Step Bytes(std::string bytes) { return {Step::kBytes, std::move(bytes)}; }
const Step kTimeUp{Step::kTimeUp, ""};
const Step kEnd{Step::kEnd, ""};

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  std::string keys;
  // Initialization goes by position, so a case that names an encoding must write out this value
  // first, as the Shift_JIS and EUC-JP cases do.
  bool holds = false;  // an escape prefix is still held after the steps
  TerminalEncoding encoding = TerminalEncoding::kUtf8;
};

class EscapeSequences : public testing::TestWithParam<SequenceCase> {};

TEST_P(EscapeSequences, Decode) {
  const SequenceCase& c = GetParam();
  KeyDecoder decoder(c.encoding);
  std::string keys;
  // All steps share one decoder and one key string, so an ESC from one read can join "[1" and "5~"
  // from later reads into a single "?".
  for (const Step& step : c.steps) {
    switch (step.kind) {
      case Step::kBytes: decoder.Feed(step.bytes, keys); break;
      case Step::kTimeUp: decoder.Timeout(keys); break;
      case Step::kEnd: decoder.Finish(keys); break;
    }
  }
  EXPECT_EQ(keys, c.keys);
  // The keys alone can't tell a held prefix from a dropped one. For "1", ESC, "[1" the output is
  // "1" either way, and only this check shows that the rest is still awaited.
  EXPECT_EQ(decoder.HoldsEscapePrefix(), c.holds);
}

// "?" is the one key no screen accepts, ESC the Esc key.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeSequences,
    testing::Values(
        SequenceCase{"ArrowIsOneKey", {Bytes("\x1b[A")}, "?"},
        SequenceCase{"ArrowInApplicationModeIsOneKey", {Bytes("\x1bOA")}, "?"},
        SequenceCase{"F1IsOneKey", {Bytes("\x1bOP")}, "?"},
        SequenceCase{"F5IsOneKey", {Bytes("\x1b[15~")}, "?"},
        SequenceCase{"HomeIsOneKey", {Bytes("\x1b[1~")}, "?"},
        SequenceCase{"CtrlRightIsOneKey", {Bytes("\x1b[1;5C")}, "?"},
        SequenceCase{"ShiftF1WithSs3ModifierIsOneKey", {Bytes("\x1bO2P")}, "?"},
        SequenceCase{"LinuxConsoleF1IsOneKey", {Bytes("\x1b[[A")}, "?"},
        SequenceCase{"RxvtShiftDeleteIsOneKey", {Bytes("\x1b[3$")}, "?"},
        SequenceCase{"KeysAroundSequences", {Bytes("1\x1b[B0\x1b[6~\r")}, "1?0?\r"},
        SequenceCase{"SequenceSplitAcrossReads", {Bytes("\x1b"), Bytes("[1"), Bytes("5~")}, "?"},
        SequenceCase{"SequenceStillComing", {Bytes("1\x1b[1")}, "1", true},
        SequenceCase{"LoneEscAfterTheTime", {Bytes("\x1b"), kTimeUp}, "\x1b"},
        SequenceCase{"EscThenAKeyLater", {Bytes("\x1b"), kTimeUp, Bytes("1")}, "\x1b" "1"},
        SequenceCase{"EscWaitsForWhatFollows", {Bytes("\x1b")}, "", true},
        SequenceCase{"EscTwice", {Bytes("\x1b\x1b"), kTimeUp}, "\x1b\x1b"},
        SequenceCase{"EscBeforeASequence", {Bytes("\x1b\x1b[A")}, "\x1b?"},
        SequenceCase{"EscThenDigitAreTwoKeys", {Bytes("\x1b" "1")}, "\x1b" "1"},
        SequenceCase{"EscThenKeyInTheNextRead", {Bytes("\x1b"), Bytes("x")}, "\x1b" "x"},
        SequenceCase{"EscThenFullWidthDigitAreThreeKeys", {Bytes("\x1b１")}, "\x1b\x82\x50"},
        SequenceCase{"EscThenEnterAreTwoKeys", {Bytes("\x1b\r")}, "\x1b\r"},
        SequenceCase{"AltBracketAfterTheTime", {Bytes("\x1b["), kTimeUp}, "?"},
        SequenceCase{"UnfinishedSequenceAfterTheTime", {Bytes("\x1b[1;5"), kTimeUp, Bytes("2")}, "?2"},
        SequenceCase{"SequenceBrokenByEnter", {Bytes("\x1b[1\r")}, "?\r"},
        SequenceCase{"SequenceBrokenByAnother", {Bytes("\x1b[1\x1b[A")}, "??"},
        SequenceCase{"CharacterCutShortByASequence", {Bytes("\xe8\x83\x1b[A")}, "??"},
        SequenceCase{"FullWidthDigitStaysTwoKeys", {Bytes("１\x1b[C１")}, "\x82\x50?\x82\x50"},
        SequenceCase{"EscAtTheEndOfInput", {Bytes("\x1b"), kEnd}, "\x1b"},
        SequenceCase{"SequenceCutOffByTheEnd", {Bytes("\x1b[2"), kEnd}, "?"},
        SequenceCase{"ShiftJisTerminal", {Bytes("\x1b[A\x82\x50\x1b" "1")}, "?\x82\x50\x1b" "1", false,
                     TerminalEncoding::kShiftJis},
        SequenceCase{"EucJpTerminal", {Bytes("\x1bOB\xa3\xb1\x1b\xa3\xb1")}, "?\x82\x50\x1b\x82\x50", false,
                     TerminalEncoding::kEucJp}),
    [](const testing::TestParamInfo<SequenceCase>& param_info) { return std::string(param_info.param.name); });

TEST(KeyDecoder, ShiftJisTerminalKeysPassAsTheyAre) {
  EXPECT_EQ(Keys("\x82\x50\xb1z", TerminalEncoding::kShiftJis), "\x82\x50\xb1z");
}

// A3 B1 is the full-width "１" and becomes 82 50. 8E B1 is a half-width katakana, which loses its
// 8E prefix and becomes the single byte B1.
TEST(KeyDecoder, EucJpTerminalKeysBecomeShiftJis) {
  EXPECT_EQ(Keys("\xa3\xb1\x8e\xb1z", TerminalEncoding::kEucJp), "\x82\x50\xb1z");
}

}  // namespace
}  // namespace terminal
