// The Windows conversions behind CharsetConverter, against glibc's CP932 (the
// table written on the build machine), so both builds show the same characters.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "terminal/charset_converter.h"
#include "glibc_cp932.h"
#include "terminal/utf8.h"

namespace terminal {
namespace {


// Holds CharsetConverter to glibc's CP932 in both directions, first with chosen conversions and
// then with a sweep over the double-byte codes looked up in kGlibcCp932. A conversion succeeds as
// a whole or returns false and leaves the output empty, so the tests compare the verdict and the
// text together.
struct ConvertCase {
  const char* name;
  const char* to;
  const char* from;
  std::string in;
  bool ok;
  std::string out;
};

class Conversions : public testing::TestWithParam<ConvertCase> {};

TEST_P(Conversions, ConvertLikeIconv) {
  const ConvertCase& c = GetParam();
  CharsetConverter converter(c.to, c.from);
  // An invalid converter refuses input as well, so without this stop the rows that expect failure
  // would pass for the wrong reason.
  ASSERT_TRUE(converter.valid());
  // The old content must be gone either way: replaced on success, cleared on failure.
  std::string out = "old";
  EXPECT_EQ(converter.Convert(c.in, out), c.ok);
  EXPECT_EQ(out, c.ok ? c.out : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Conversions,
    testing::Values(ConvertCase{"Hiragana", "UTF-8", "CP932", "\x82\xa0", true, "あ"},
                    ConvertCase{"MiddleDotIsARealCharacter", "UTF-8", "CP932", "\x81\x45", true, "・"},
                    ConvertCase{"BackslashAndTilde", "UTF-8", "CP932", "\\~", true, "\\~"},
                    ConvertCase{"HalfWidthKatakana", "UTF-8", "CP932", "\xb1", true, "ｱ"},
                    ConvertCase{"WaveDashAsWindowsWritesIt", "UTF-8", "CP932", "\x81\x60", true, "～"},
                    ConvertCase{"StarIsAmbiguousButConverts", "UTF-8", "CP932", "\x81\x99", true, "☆"},
                    ConvertCase{"FramePieceIsNoCharacter", "UTF-8", "CP932", "\x86\xa2", false, ""},
                    ConvertCase{"EmptyRowIsNoCharacter", "UTF-8", "CP932", "\x85\x40", false, ""},
                    ConvertCase{"LoneLeadByte", "UTF-8", "CP932", "\x82", false, ""},
                    ConvertCase{"FullWidthDigitKey", "CP932", "UTF-8", "１", true, "\x82\x50"},
                    ConvertCase{"KanjiKey", "CP932", "UTF-8", "胆", true, "\x92\x5f"},
                    ConvertCase{"NoShiftJisForm", "CP932", "UTF-8", "😀", false, ""},
                    ConvertCase{"NoLookAlikeForAccents", "CP932", "UTF-8", "é", false, ""},
                    ConvertCase{"InvalidUtf8", "CP932", "UTF-8", "\xff", false, ""}),
    [](const testing::TestParamInfo<ConvertCase>& param_info) { return std::string(param_info.param.name); });

TEST(Conversions, UnknownEncodingIsInvalid) {
  // The target encoding comes first, as with iconv_open, so here it is the source that is unknown.
  CharsetConverter converter("UTF-8", "KOI8-R");
  EXPECT_FALSE(converter.valid());
  std::string out;
  EXPECT_FALSE(converter.Convert("a", out));
}

// Every CP932 double-byte code: a character on Windows exactly where glibc has
// one, and the same character.
TEST(Conversions, EveryCp932CharacterAsGlibcHasIt) {
  std::map<unsigned, char32_t> glibc;
  for (const Cp932Entry& e : kGlibcCp932) glibc[e.code] = e.code_point;
  // A short reference table ends the test here, before the sweep counts its gaps as differences.
  ASSERT_GT(glibc.size(), 9000u);
  CharsetConverter converter("UTF-8", "CP932");
  int differences = 0;
  std::string out;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    // Bytes 0xA0 to 0xDF do not lead a pair in CP932; the half-width katakana there are single
    // bytes, such as 0xB1.
    if (lead >= 0xA0 && lead <= 0xDF) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const bool ok = converter.Convert(std::string_view(in, 2), out);
      // The key is the lead byte above the trail byte: 0x82 and 0xA0 look up 0x82A0.
      const auto found = glibc.find(lead << 8 | trail);
      // Stays empty when glibc has no character for the code, which is also what a failed Convert
      // must leave in out.
      std::string expected;
      if (found != glibc.end()) AppendUtf8(found->second, expected);
      if (ok != (found != glibc.end()) || out != expected) {
        if (++differences <= 10) ADD_FAILURE() << std::hex << (lead << 8 | trail) << ": Windows " << (ok ? out : "none");
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace terminal
