// The Windows build's width source: glibc's wcwidth as a table.
#include <gtest/gtest.h>

#include "terminal/char_width.h"
#include "glibc_cp932.h"

namespace terminal {
namespace {


// Holds IsWideEverywhere to glibc's widths in two passes: a list of named characters with the
// expected answer beside each, then the whole kGlibcCp932 table with its wide flags. The list also
// reaches characters outside CP932, such as an emoji and the last code point.
struct WidthCase {
  const char* name;
  char32_t ch;
  bool wide;
};

class Widths : public testing::TestWithParam<WidthCase> {};

TEST_P(Widths, AsGlibcSays) { EXPECT_EQ(IsWideEverywhere(GetParam().ch), GetParam().wide); }

// The rows named ambiguous expect false: a character counts as wide here only if its width does
// not depend on the terminal.
INSTANTIATE_TEST_SUITE_P(
    Cases, Widths,
    testing::Values(WidthCase{"Ascii", U'A', false}, WidthCase{"Nul", 0, false},
                    WidthCase{"Kanji", U'胆', true}, WidthCase{"Hiragana", U'あ', true},
                    WidthCase{"FullWidthDigit", U'１', true}, WidthCase{"FullWidthHyphen", U'－', true},
                    WidthCase{"FullWidthVerticalLine", U'｜', true}, WidthCase{"Geta", U'〓', true},
                    WidthCase{"HalfWidthKatakana", U'ｱ', false}, WidthCase{"StarIsAmbiguous", U'☆', false},
                    WidthCase{"CircleIsAmbiguous", U'○', false}, WidthCase{"ReferenceMarkIsAmbiguous", U'※', false},
                    WidthCase{"ArrowIsAmbiguous", U'→', false}, WidthCase{"BoxDrawingIsAmbiguous", U'─', false},
                    WidthCase{"GreekIsAmbiguous", U'α', false}, WidthCase{"PrivateUseIsAmbiguous", U'\xE000', false},
                    WidthCase{"FirstHangulJamo", U'\x1100', true}, WidthCase{"AfterHangulJamo", U'\x1160', false},
                    WidthCase{"IdeographicSpace", U'\x3000', true}, WidthCase{"Emoji", U'\x1F600', true},
                    WidthCase{"PlaneTwoKanji", U'\x20000', true}, WidthCase{"LastCodePoint", U'\x10FFFF', false}),
    [](const testing::TestParamInfo<WidthCase>& param_info) { return std::string(param_info.param.name); });

// Every CP932 character gets the verdict the POSIX build gets from glibc.
TEST(Widths, EveryCp932CharacterAsOnPosix) {
  int wide = 0, differences = 0;
  for (const Cp932Entry& e : kGlibcCp932) {
    wide += e.wide;
    // The count goes up only on a mismatch, and it keeps counting after the tenth, when messages
    // stop.
    if (IsWideEverywhere(e.code_point) != (e.wide == 1) && ++differences <= 10) {
      ADD_FAILURE() << std::hex << e.code << " U+" << static_cast<unsigned>(e.code_point);
    }
  }
  EXPECT_EQ(differences, 0);
  // Without this floor, an empty table or one with no wide flags set could pass with nothing
  // really compared.
  EXPECT_GT(wide, 7000);
}

}  // namespace
}  // namespace terminal
