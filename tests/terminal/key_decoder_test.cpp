// The terminal adapter's input side: terminal bytes in, Shift_JIS keys out.
#include "terminal/key_decoder.h"

#include "terminal/shift_jis_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace terminal {
namespace {

// Runs the whole input through a fresh decoder in one Feed and then Finish, so no state passes
// from one call to the next. Finish matters for input that stops inside a character: E8 83 alone
// counts as a held character until the input ends, and then comes out as one "?".
std::string Keys(std::string_view bytes, TerminalEncoding encoding = TerminalEncoding::kUtf8) {
  KeyDecoder decoder(encoding);
  std::string keys;
  decoder.Feed(bytes, keys);
  decoder.Finish(keys);
  return keys;
}

// One row of the table: bytes as the terminal sends them and the keys expected in return. The name
// becomes the end of the generated test's name, so it has to be unique in its table and made of
// letters and digits.
struct KeyCase {
  const char* name;
  std::string terminal;
  std::string keys;
};

class Utf8Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Utf8Keys, Decodes) { EXPECT_EQ(Keys(GetParam().terminal), GetParam().keys); }

// The expected keys keep the lead byte of a double-byte character and show "?" in place of its
// trail byte: 胆 is 92 5F in Shift_JIS, so it is expected as 92 and "?". Broken input is counted by
// sequence, not by byte: E8 83 cut short by "1" gives one "?" before the 1, while FF and C0,
// neither of which can start a character, give one each. Literals such as "\x80" "1" are split
// because a hex escape would otherwise take the following digit as part of its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Keys,
    testing::Values(KeyCase{"AsciiAndControls", "1a\r\x03\x1b", "1a\r\x03\x1b"},
                    KeyCase{"FullWidthDigitIsTwoKeys", "１", "\x82?"},
                    KeyCase{"Kanji", "胆", "\x92?"},
                    KeyCase{"HalfWidthKatakanaIsOneKey", "ｱ", "\xb1"},
                    KeyCase{"NoShiftJisFormIsOneUnmappableKey", "😀x", "?x"},
                    KeyCase{"StrayContinuationByte", "\x80" "1", "?1"},
                    KeyCase{"CutShortByAscii", "\xe8\x83" "1", "?1"},
                    KeyCase{"CutShortAtTheEnd", "\xe8\x83", "?"},
                    KeyCase{"InvalidLeadByte", "\xff\xc0", "??"}),
    [](const testing::TestParamInfo<KeyCase>& param_info) { return std::string(param_info.param.name); });

// Uses one decoder for both reads, which the Keys helper can't do. EF BC are the first two of the
// three bytes of １, so the first Feed has to leave the keys empty. The 91 that opens the second
// read completes the character, and the 0 after it is a key of its own.
TEST(KeyDecoder, HoldsACharacterSplitAcrossReads) {
  KeyDecoder decoder(TerminalEncoding::kUtf8);
  std::string keys;
  decoder.Feed("\xef\xbc", keys);
  EXPECT_EQ(keys, "");
  decoder.Feed("\x91" "0", keys);
  EXPECT_EQ(keys, "\x82?" "0");
}

// A script of what reaches the decoder: bytes, one wait that brought no byte, the
// whole time for a held sequence without a byte, or the end of input.
struct Step {
  // kWait stands for a single Timeout call, kTimeUp for as many as end the wait, and kDrop for
  // throwing away what is held without making keys of it.
  enum Kind { kBytes, kWait, kTimeUp, kDrop, kEnd } kind;
  // Read for kBytes alone; the other kinds leave it empty.
  std::string bytes;
};
Step Bytes(std::string bytes) { return {Step::kBytes, std::move(bytes)}; }
const Step kWait{Step::kWait, ""};
const Step kTimeUp{Step::kTimeUp, ""};
const Step kDrop{Step::kDrop, ""};
const Step kEnd{Step::kEnd, ""};

// Plays one step on a decoder the caller keeps between steps. Keys are appended to the caller's
// string, so the order of the steps is also the order of the expected keys.
void RunStep(const Step& step, KeyDecoder& decoder, std::string& keys) {
  switch (step.kind) {
    case Step::kBytes: decoder.Feed(step.bytes, keys); break;
    case Step::kWait: decoder.Timeout(keys); break;
    case Step::kTimeUp:
      // The count comes from the decoder's own constant, so these cases follow it if it changes.
      // The cases that spell their waits out don't: they expect a lone ESC to be still held after
      // three waits and to come out as a key at the fourth.
      for (int i = 0; i < kSilentWaitsToEnd; ++i) decoder.Timeout(keys);
      break;
    // Drop is given no key string, so nothing can come out at this step. The cases follow it with
    // more bytes or the end of input to show that the dropped bytes don't turn up later either.
    case Step::kDrop: decoder.Drop(); break;
    case Step::kEnd: decoder.Finish(keys); break;
  }
}

// The rows fill this in by position, so a row that names an encoding has to write out holds before
// it, as the Shift_JIS, EUC-JP and GB18030 rows do with false.
struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  std::string keys;
  bool holds = false;  // an escape prefix is still held after the steps
  TerminalEncoding encoding = TerminalEncoding::kUtf8;
};

class EscapeSequences : public testing::TestWithParam<SequenceCase> {};

// Plays the steps on one decoder and compares the keys after the last of them. Finish is not
// called unless a row asks for it with kEnd, so a sequence may still be pending when the checks
// run.
TEST_P(EscapeSequences, Decode) {
  const SequenceCase& c = GetParam();
  KeyDecoder decoder(c.encoding);
  std::string keys;
  // What one step leaves held is what the next one meets: ESC, then "[1", then "5~" have to join
  // into one "?", though none of the three reads is a whole sequence.
  for (const Step& step : c.steps) RunStep(step, decoder, keys);
  EXPECT_EQ(keys, c.keys);
  // The keys alone can't tell a report that was swallowed from a sequence still pending, as both
  // give an empty string. Two focus reports leave nothing held, while a lone ESC has to be held
  // still.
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
        SequenceCase{"EscThenFullWidthDigitAreThreeKeys", {Bytes("\x1b１")}, "\x1b\x82?"},
        SequenceCase{"EscThenEnterAreTwoKeys", {Bytes("\x1b\r")}, "\x1b\r"},
        SequenceCase{"AltBracketAfterTheTime", {Bytes("\x1b["), kTimeUp}, "?"},
        SequenceCase{"UnfinishedSequenceAfterTheTime", {Bytes("\x1b[1;5"), kTimeUp, Bytes("2")}, "?2"},
        SequenceCase{"SequenceBrokenByEnter", {Bytes("\x1b[1\r")}, "?\r"},
        SequenceCase{"SequenceBrokenByAnother", {Bytes("\x1b[1\x1b[A")}, "??"},
        SequenceCase{"CharacterCutShortByASequence", {Bytes("\xe8\x83\x1b[A")}, "??"},
        SequenceCase{"FullWidthDigitStaysTwoKeys", {Bytes("１\x1b[C１")}, "\x82??\x82?"},
        SequenceCase{"EscAtTheEndOfInput", {Bytes("\x1b"), kEnd}, "\x1b"},
        SequenceCase{"SequenceCutOffByTheEnd", {Bytes("\x1b[2"), kEnd}, "?"},
        SequenceCase{"ShiftJisTerminal", {Bytes("\x1b[A\x82\x50\x1b" "1")}, "?\x82?\x1b" "1", false,
                     TerminalEncoding::kShiftJis},
        SequenceCase{"EucJpTerminal", {Bytes("\x1bOB\xa3\xb1\x1b\xa3\xb1")}, "?\x82?\x1b\x82?", false,
                     TerminalEncoding::kEucJp},
        SequenceCase{"Gb18030Terminal", {Bytes("\x1b[B\xa3\xb1\x1b" "1")}, "?\x82?\x1b" "1", false,
                     TerminalEncoding::kGb18030},
        // A sequence whose bytes keep coming within the time is held however long.
        SequenceCase{"EscWaitsThroughShortSilences", {Bytes("\x1b"), kWait, kWait, kWait}, "", true},
        SequenceCase{"EscAfterTheWholeTime", {Bytes("\x1b"), kWait, kWait, kWait, kWait}, "\x1b"},
        SequenceCase{"EveryByteStartsTheTimeAfresh",
                     {Bytes("\x1b["), kWait, kWait, kWait, Bytes("2"), kWait, kWait, kWait, Bytes("4~")}, "?"},
        // Past the whole time the rest is keys of its own: the limit of the rule.
        SequenceCase{"RestAfterTheWholeTime", {Bytes("\x1b[2"), kTimeUp, Bytes("4~")}, "?4~"},
        SequenceCase{"EndOfInputEndsTheWaitAtOnce", {Bytes("\x1b[2"), kWait, kEnd}, "?"},
        // The notice drops what is held whole: nothing of it is a key later.
        SequenceCase{"DroppedSequenceLeavesNoKey", {Bytes("1\x1b[2"), kWait, kDrop, kEnd}, "1"},
        SequenceCase{"DroppedEscLeavesNoKey", {Bytes("\x1b"), kDrop, kEnd}, ""},
        SequenceCase{"DroppedStringLeavesNoKey", {Bytes("\x1b]11;"), kDrop, Bytes("2")}, "2"},
        SequenceCase{"DroppedCharacterLeavesNoKey", {Bytes("\xe8\x83"), kDrop, kEnd}, ""},
        // Reports and replies of the terminal are no keys at all, to their end.
        SequenceCase{"X10MouseReport", {Bytes("\x1b[M 1!\x1b[M#4!")}, ""},
        SequenceCase{"X10MouseReportWithHighPositions", {Bytes("\x1b[M \xff\xfe" "1")}, "1"},
        SequenceCase{"X10MouseReportInPieces", {Bytes("\x1b[M"), Bytes(" 4"), kWait, Bytes("!")}, ""},
        SequenceCase{"X10MouseReportCutOff", {Bytes("\x1b[M 4"), kTimeUp, Bytes("1")}, "1"},
        SequenceCase{"SgrMouseReport", {Bytes("\x1b[<0;17;1M\x1b[<0;17;1m")}, ""},
        SequenceCase{"UrxvtMouseReport", {Bytes("\x1b[32;17;1M")}, ""},
        SequenceCase{"OscReplyToBel", {Bytes("\x1b]11;rgb:0000/0000/0000\x07" "1")}, "1"},
        SequenceCase{"OscReplyToSt", {Bytes("\x1b]11;rgb:ffff/ffff/ffff\x1b\\" "1")}, "1"},
        SequenceCase{"OscReplyInPieces", {Bytes("\x1b]10;rgb:"), Bytes("1234/"), kWait, Bytes("5678\x1b"), Bytes("\\")}, ""},
        SequenceCase{"OscTitleWithEightBitBytes", {Bytes("\x1b]l\xe8\x83\x86\xff\x1b\\")}, ""},
        SequenceCase{"DcsReplyToSt", {Bytes("\x1bP1$r0;37;40m\x1b\\")}, ""},
        SequenceCase{"DcsIsNotEndedByBel", {Bytes("\x1bP1$r\x07" "1;2\r\x1b\\")}, ""},
        SequenceCase{"XtversionReply", {Bytes("\x1bP>|XTerm(390)\x1b\\" "3")}, "3"},
        SequenceCase{"ApcReply", {Bytes("\x1b_Gi=1;OK\x1b\\")}, ""},
        SequenceCase{"PmAndSosStrings", {Bytes("\x1b^ab\x1b\\\x1bXtw\x1b\\")}, ""},
        SequenceCase{"StringEndedByAnotherSequence", {Bytes("\x1b]11;rgb\x1b[A")}, "?"},
        SequenceCase{"StringCutOff", {Bytes("\x1bP>|XTerm"), kTimeUp, Bytes("1")}, "1"},
        SequenceCase{"DeviceAttributesReply", {Bytes("\x1b[?64;1;2;6;22c")}, ""},
        SequenceCase{"SecondaryDeviceAttributesReply", {Bytes("\x1b[>41;390;0c" "1")}, "1"},
        // A cursor report stays one key: xterm sends the same for Ctrl+F3 (ESC [ 1 ; 5 R).
        SequenceCase{"CursorPositionReply", {Bytes("\x1b[24;80R")}, "?"},
        SequenceCase{"FocusEvents", {Bytes("\x1b[I\x1b[O")}, ""},
        SequenceCase{"FocusEventWithParametersIsAKey", {Bytes("\x1b[1I")}, "?"},
        // The 8-bit CSI starts a sequence as ESC [ does, in every encoding.
        SequenceCase{"EightBitCsiOnUtf8", {Bytes("\x9b" "24~1")}, "?1"},
        SequenceCase{"EightBitCsiAsUtf8Character", {Bytes("\xc2\x9b" "24~1")}, "?1"},
        SequenceCase{"EightBitCsiInPieces", {Bytes("\xc2"), Bytes("\x9b" "2"), kWait, Bytes("4~")}, "?"},
        SequenceCase{"EightBitFocusReport", {Bytes("\x9bI\xc2\x9bO")}, ""},
        SequenceCase{"EightBitCsiOnShiftJis", {Bytes("\x9b" "24~1")}, "?1", false, TerminalEncoding::kShiftJis},
        SequenceCase{"ShiftJisKanjiWithTheSameLead", {Bytes("\x9b\x41" "1")}, "\x9b?1", false,
                     TerminalEncoding::kShiftJis},
        SequenceCase{"EightBitCsiOnEucJp", {Bytes("\x9b" "24~1")}, "?1", false, TerminalEncoding::kEucJp},
        SequenceCase{"EightBitCsiOnGb18030", {Bytes("\x9b" "24~1")}, "?1", false, TerminalEncoding::kGb18030},
        SequenceCase{"KittyKey", {Bytes("\x1b[49;5u")}, "?"}),
    [](const testing::TestParamInfo<SequenceCase>& param_info) { return std::string(param_info.param.name); });

// 82 50 is the full-width １ and B1 a half-width katakana in a single byte. The lead byte, B1 and z
// come out unchanged; 50, which by itself would be the letter P, becomes "?".
TEST(KeyDecoder, ShiftJisTerminalKeysPassAsTheyAre) {
  EXPECT_EQ(Keys("\x82\x50\xb1z", TerminalEncoding::kShiftJis), "\x82?\xb1z");
}

// A3 B1 is the full-width １ in EUC-JP, 82 50 in Shift_JIS, hence 82 and "?". 8E announces a
// half-width katakana and is no key itself: 8E B1 becomes the single byte B1.
TEST(KeyDecoder, EucJpTerminalKeysBecomeShiftJis) {
  EXPECT_EQ(Keys("\xa3\xb1\x8e\xb1z", TerminalEncoding::kEucJp), "\x82?\xb1z");
}

// Key sequences cut after each of their bytes by a silence shorter than the whole
// time: each is still one key (a report none), and none of its digits or letters
// reaches a screen.
TEST(KeyDecoder, KeySequenceCutAtAnyByteIsOneKey) {
  // The flag marks the reports and replies, which give no key; the other sequences give one "?".
  const std::pair<std::string, bool> kSequences[] = {
      {"\x1b[24~", false},      {"\x1b[1;5A", false},       {"\x1bOP", false},
      {"\x9b" "24~", false},    {"\x1b[M 4!", true},        {"\x1b[<0;17;1M", true},
      {"\x1bP>|XTerm(390)\x1b\\", true}, {"\x1b]11;rgb:0000/0000/0000\x07", true}};
  for (const auto& [sequence, report] : kSequences) {
    // Starts at 1 and stops before the full length so that neither piece is empty: the five bytes
    // of ESC [ 2 4 ~ are cut in four places.
    for (std::size_t cut = 1; cut < sequence.size(); ++cut) {
      // Stops one wait short of the limit. At the limit the held part would end as a key and the
      // rest would be read as keys of its own, as "?4~" shows in the cases above.
      for (int waits = 1; waits < kSilentWaitsToEnd; ++waits) {
        // A new decoder for each pair of cut and wait count, so that a failure in one can't spoil
        // the next.
        KeyDecoder decoder(TerminalEncoding::kUtf8);
        std::string keys;
        decoder.Feed(sequence.substr(0, cut), keys);
        for (int i = 0; i < waits; ++i) decoder.Timeout(keys);
        decoder.Feed(sequence.substr(cut), keys);
        // The 1 shows that the sequence is really over: a decoder still waiting for more of it, or
        // still swallowing a report, would not give this key back. It also makes the expected
        // result of a report something other than an empty string.
        decoder.Feed("1", keys);
        // PrintToString writes the control bytes as escapes, so a failure message doesn't send the
        // sequence itself to the terminal that shows it.
        EXPECT_EQ(keys, report ? "1" : "?1") << testing::PrintToString(sequence) << " cut after " << cut << ", " << waits << " waits";
      }
    }
  }
}

// Unlike the other tables, this one has no default encoding: the same bytes can mean different
// characters, so each row has to say whose they are.
struct WideCase {
  const char* name;
  std::string terminal;
  std::string keys;
  TerminalEncoding encoding;
};

class WideCharacters : public testing::TestWithParam<WideCase> {};

// The screens take their keys byte by byte. If the trail byte came through as it is, 82 61 would
// be read as a lead byte and then as a typed "a", and a full-width letter would select something.
TEST_P(WideCharacters, StayTwoKeysOfWhichTheSecondSelectsNothing) {
  EXPECT_EQ(Keys(GetParam().terminal, GetParam().encoding), GetParam().keys);
}

// Ｂ (82 61) is "a" at the diagnosis menu, Ｃ (82 62) "b", Ｕ and Ｘ "t" and "w" at
// the result screen, ｚ (82 9A) carries no letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, WideCharacters,
    testing::Values(WideCase{"Utf8FullWidthB", "Ｂ", "\x82?", TerminalEncoding::kUtf8},
                    WideCase{"Utf8FullWidthCUX", "ＣＵＸ", "\x82?\x82?\x82?", TerminalEncoding::kUtf8},
                    WideCase{"ShiftJisFullWidthB", "\x82\x61" "1", "\x82?1", TerminalEncoding::kShiftJis},
                    WideCase{"ShiftJisKanjiWithLetterTrail", "\x89\x74\x8a\x77\x90\x7a", "\x89?\x8a?\x90?",
                             TerminalEncoding::kShiftJis},  // 液学諏: t, w, z
                    WideCase{"EucJpFullWidthB", "\xa3\xc2", "\x82?", TerminalEncoding::kEucJp},
                    WideCase{"Gb18030FullWidthB", "\xa3\xc2", "\x82?", TerminalEncoding::kGb18030},
                    WideCase{"Gb18030HalfWidthKatakanaIsOneKey", "\x84\x31\x97\x33" "a", "\xb1" "a",
                             TerminalEncoding::kGb18030},
                    WideCase{"Gb18030FourBytesCutShort", "\x84\x31" "a", "?a", TerminalEncoding::kGb18030},
                    WideCase{"Gb18030NoShiftJisForm", "\x81\x30\x81\x30" "1", "?1", TerminalEncoding::kGb18030},
                    // JIS X 0212 in three bytes: 髙 has a CP932 form (FB FC), 丂 none.
                    WideCase{"EucJpThreeByteWithShiftJisForm", "\x8f\xf4\xfb" "1", "\xfb?1", TerminalEncoding::kEucJp},
                    WideCase{"EucJpThreeByteWithoutShiftJisForm", "\x8f\xb0\xa1" "1", "?1", TerminalEncoding::kEucJp},
                    WideCase{"EucJpThreeByteCutOff", "\x8f\xf4", "?", TerminalEncoding::kEucJp}),
    [](const testing::TestParamInfo<WideCase>& param_info) { return std::string(param_info.param.name); });

// Every Shift_JIS pair a Shift_JIS terminal can send: its second key is never a
// byte a screen compares with.
TEST(KeyDecoder, NoShiftJisTrailByteIsAKey) {
  // The range spans both blocks of lead bytes, and the check below skips what lies between them,
  // such as the half-width katakana A1 to DF, which are characters of one byte.
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<std::uint8_t>(lead))) continue;
    // Trail bytes begin at 40, so they take in the ASCII letters; 7F lies inside the range but is
    // no trail byte.
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsTrailByte(static_cast<std::uint8_t>(trail))) continue;
      // The braces make a string of these two bytes. With parentheses the lead would be taken as a
      // count and the trail as the character to repeat.
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      // The pairs led by 9B matter here, since that byte can also start an escape sequence in
      // Shift_JIS. Followed by a trail byte it has to be read as a character: 9B 41 gives 9B and
      // "?".
      const std::string keys = Keys(pair, TerminalEncoding::kShiftJis);
      // CP932 has one code for the NEC and IBM duplicates: a lead may change.
      const bool pair_of_keys = keys.size() == 2 && IsLeadByte(static_cast<std::uint8_t>(keys[0])) && keys[1] == '?';
      // A single "?" is accepted as well, for a pair that gives no character. Either way no byte
      // of the trail range is left among the keys except as a lead.
      EXPECT_TRUE(keys == "?" || pair_of_keys)
          << std::hex << lead << " " << trail << " gives " << testing::PrintToString(keys);
    }
  }
}

}  // namespace
}  // namespace terminal
