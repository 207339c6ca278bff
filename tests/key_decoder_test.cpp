// The terminal adapter's input side: terminal bytes in, Shift_JIS keys out.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

std::string Keys(std::string_view bytes, TerminalEncoding encoding = TerminalEncoding::kUtf8) {
  KeyDecoder decoder(encoding);
  std::string keys;
  decoder.Feed(bytes, keys);
  decoder.Finish(keys);
  return keys;
}

struct KeyCase {
  const char* name;
  std::string terminal;
  std::string keys;
};

class Utf8Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Utf8Keys, Decodes) { EXPECT_EQ(Keys(GetParam().terminal), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Keys,
    testing::Values(KeyCase{"AsciiAndControls", "1a\r\x03\x1b", "1a\r\x03\x1b"},
                    KeyCase{"FullWidthDigitIsTwoKeys", "１", "\x82\x50"},
                    KeyCase{"Kanji", "胆", "\x92\x5f"},
                    KeyCase{"HalfWidthKatakanaIsOneKey", "ｱ", "\xb1"},
                    KeyCase{"ArrowKeyIsSeveralKeys", "\x1b[A", "\x1b[A"},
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
  EXPECT_EQ(keys, "");
  decoder.Feed("\x91" "0", keys);
  EXPECT_EQ(keys, "\x82\x50" "0");
}

TEST(KeyDecoder, ShiftJisTerminalKeysPassAsTheyAre) {
  EXPECT_EQ(Keys("\x82\x50\xb1z", TerminalEncoding::kShiftJis), "\x82\x50\xb1z");
}

TEST(KeyDecoder, EucJpTerminalKeysBecomeShiftJis) {
  EXPECT_EQ(Keys("\xa3\xb1\x8e\xb1z", TerminalEncoding::kEucJp), "\x82\x50\xb1z");
}

}  // namespace
}  // namespace terminal
