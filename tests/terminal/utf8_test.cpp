// The one UTF-8 utility: every length's first and last code point both ways, and
// the forms that are no character.
#include "terminal/utf8.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

// Checks the UTF-8 helpers against byte strings written out as literals, so the encoder is never
// judged by its own decoder. One parameterised suite takes a code point with its bytes and runs
// the pair through AppendUtf8, DecodeUtf8 and Utf8SequenceLength; another takes bytes that must
// decode to nothing. Two plain tests cover code points without an encoding and the verdict on each
// of the 256 byte values.
struct CodePointCase {
  char32_t code_point;
  std::string utf8;
};

class Utf8CodePoints : public testing::TestWithParam<CodePointCase> {};

TEST_P(Utf8CodePoints, EncodeAndDecodeBothWays) {
  const CodePointCase& c = GetParam();
  // The leading "x" shows that AppendUtf8 adds to the string and does not replace what it holds.
  std::string out = "x";
  AppendUtf8(c.code_point, out);
  EXPECT_EQ(out, "x" + c.utf8);

  const Utf8Char decoded = DecodeUtf8(c.utf8 + "\xe3\x81\x82");  // what follows is not read
  EXPECT_EQ(decoded.code_point, c.code_point);
  EXPECT_EQ(decoded.length, c.utf8.size());
  EXPECT_EQ(Utf8SequenceLength(static_cast<std::uint8_t>(c.utf8[0])), c.utf8.size());
}

// The values sit on both sides of each change of length, such as 0x7F in one byte and 0x80 in two,
// and on both sides of the surrogate gap. NUL needs the counted constructor, because a plain "\0"
// literal would give an empty string.
INSTANTIATE_TEST_SUITE_P(Boundaries, Utf8CodePoints,
                         testing::Values(CodePointCase{U'\0', std::string(1, '\0')},
                                         CodePointCase{0x7F, "\x7f"},
                                         CodePointCase{0x80, "\xc2\x80"},
                                         CodePointCase{0x7FF, "\xdf\xbf"},
                                         CodePointCase{0x800, "\xe0\xa0\x80"},
                                         CodePointCase{U'胆', "\xe8\x83\x86"},
                                         CodePointCase{0xD7FF, "\xed\x9f\xbf"},
                                         CodePointCase{0xE000, "\xee\x80\x80"},
                                         CodePointCase{0xFFFF, "\xef\xbf\xbf"},
                                         CodePointCase{0x10000, "\xf0\x90\x80\x80"},
                                         CodePointCase{0x10FFFF, "\xf4\x8f\xbf\xbf"}));

TEST(Utf8, CodePointsUtf8CannotCarryBecomeTheReplacementCharacter) {
  for (const char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
    std::string out;
    AppendUtf8(cp, out);
    EXPECT_EQ(out, "\xef\xbf\xbd") << std::hex << static_cast<unsigned long>(cp);
  }
}

struct InvalidCase {
  const char* name;
  std::string bytes;
};

class Utf8Invalid : public testing::TestWithParam<InvalidCase> {};

TEST_P(Utf8Invalid, IsNoCharacter) {
  const Utf8Char decoded = DecodeUtf8(GetParam().bytes);
  // Length 0 is what marks a failure: a real NUL also has code point 0, but its length is 1.
  EXPECT_EQ(decoded.length, 0u);
  EXPECT_EQ(decoded.code_point, 0u);
}

// The overlong and out-of-range rows lie just past a limit: E0 9F BF would carry 0x7FF, which fits
// two bytes, and F4 90 80 80 would carry 0x110000. The letter A is written \x41 since a plain A
// would be read as a further hex digit of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Invalid,
    testing::Values(InvalidCase{"Empty", ""},
                    InvalidCase{"LoneContinuation", "\x80"},
                    InvalidCase{"LastContinuation", "\xbf\x41"},
                    InvalidCase{"OverlongTwoBytes", "\xc0\x80"},
                    InvalidCase{"OverlongTwoBytesHighest", "\xc1\xbf"},
                    InvalidCase{"OverlongThreeBytes", "\xe0\x9f\xbf"},
                    InvalidCase{"OverlongFourBytes", "\xf0\x8f\xbf\xbf"},
                    InvalidCase{"SurrogateHalf", "\xed\xa0\x80"},
                    InvalidCase{"BeyondTheLastCodePoint", "\xf4\x90\x80\x80"},
                    InvalidCase{"LeadBeyondF4", "\xf5\x80\x80\x80"},
                    InvalidCase{"ByteFF", "\xff"},
                    InvalidCase{"CutOffAfterOne", "\xe8"},
                    InvalidCase{"CutOffAfterTwo", "\xe8\x83"},
                    InvalidCase{"CutOffFourBytes", "\xf0\x9f\x98"},
                    InvalidCase{"AsciiInsteadOfContinuation", "\xe8\x41\x86"},
                    InvalidCase{"LeadInsteadOfContinuation", "\xe8\xe8\x86"}),
    [](const testing::TestParamInfo<InvalidCase>& param_info) { return std::string(param_info.param.name); });

TEST(Utf8, SequenceLengthOfEveryLeadRange) {
  const struct {
    std::uint8_t first, last;
    std::size_t length;
  } ranges[] = {{0x00, 0x7F, 1}, {0x80, 0xC1, 0}, {0xC2, 0xDF, 2}, {0xE0, 0xEF, 3}, {0xF0, 0xF4, 4}, {0xF5, 0xFF, 0}};
  for (const auto& range : ranges) {
    // The counter is wider than a byte; an 8-bit one would wrap from 0xFF to 0 and the last range
    // would never end.
    for (unsigned b = range.first; b <= range.last; ++b) {
      EXPECT_EQ(Utf8SequenceLength(static_cast<std::uint8_t>(b)), range.length) << std::hex << b;
      EXPECT_EQ(IsUtf8Continuation(static_cast<std::uint8_t>(b)), b >= 0x80 && b <= 0xBF) << std::hex << b;
    }
  }
}

}  // namespace
}  // namespace terminal
