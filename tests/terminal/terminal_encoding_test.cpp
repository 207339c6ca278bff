// The terminal's encoding from the locale's codeset, or from the locale's name
// when that locale is not installed.
#include "terminal/terminal_encoding.h"

#include "terminal/charset_converter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace terminal {
namespace {

struct NameCase {
  const char* name;
  TerminalEncoding encoding;
};

class LocaleName : public testing::TestWithParam<NameCase> {};

// The locale name is added to the message because the two enum values alone would not tell which
// spelling failed.
TEST_P(LocaleName, GivesTheEncodingOfItsCodeset) {
  EXPECT_EQ(EncodingForLocaleName(GetParam().name), GetParam().encoding) << GetParam().name;
}

// Spellings of one codeset that differ in case, hyphen or underscore must agree, and an @modifier
// must not get in the way. The language counts as well: EUC means EUC-JP after ja_JP but falls
// back to UTF-8 after ko_KR.
INSTANTIATE_TEST_SUITE_P(
    Names, LocaleName,
    testing::Values(NameCase{"ja_JP.SJIS", TerminalEncoding::kShiftJis},
                    NameCase{"ja_JP.sjis", TerminalEncoding::kShiftJis},
                    NameCase{"ja_JP.Shift_JIS", TerminalEncoding::kShiftJis},
                    NameCase{"ja_JP.shift-jis", TerminalEncoding::kShiftJis},
                    NameCase{"ja_JP.CP932", TerminalEncoding::kShiftJis},
                    NameCase{"ja_JP.PCK", TerminalEncoding::kShiftJis},
                    NameCase{"Ja_JP.IBM-943", TerminalEncoding::kShiftJis},
                    NameCase{"ja_JP.SJIS@modifier", TerminalEncoding::kShiftJis},
                    NameCase{"ja_JP.eucJP", TerminalEncoding::kEucJp},
                    NameCase{"ja_JP.EUC-JP", TerminalEncoding::kEucJp},
                    NameCase{"ja_JP.eucjp", TerminalEncoding::kEucJp},
                    NameCase{"ja_JP.euc_jp", TerminalEncoding::kEucJp},
                    NameCase{"ja_JP.ujis", TerminalEncoding::kEucJp},
                    NameCase{"ja_JP.IBM-eucJP", TerminalEncoding::kEucJp},
                    NameCase{"ja_JP.EUC", TerminalEncoding::kEucJp},
                    NameCase{"ko_KR.EUC", TerminalEncoding::kUtf8},  // EUC-KR: no Japanese encoding
                    NameCase{"zh_CN.GB18030", TerminalEncoding::kGb18030},
                    NameCase{"zh_CN.gb18030", TerminalEncoding::kGb18030},
                    NameCase{"zh_CN.GBK", TerminalEncoding::kUtf8},   // no half-width katakana
                    NameCase{"zh_CN.GB2312", TerminalEncoding::kUtf8},
                    NameCase{"zh_TW.BIG5", TerminalEncoding::kUtf8},  // no kana
                    NameCase{"de_DE.ISO-8859-1", TerminalEncoding::kUtf8},
                    NameCase{"ja_JP.UTF-8", TerminalEncoding::kUtf8},
                    NameCase{"ja_JP.utf8", TerminalEncoding::kUtf8},
                    NameCase{"ja_JP", TerminalEncoding::kUtf8},  // no codeset named
                    NameCase{"C", TerminalEncoding::kUtf8},
                    NameCase{"", TerminalEncoding::kUtf8},
                    NameCase{"SJIS", TerminalEncoding::kUtf8}),  // a language, not a codeset
    [](const testing::TestParamInfo<NameCase>& param_info) {
      // GoogleTest wants unique names made of letters, digits and underscores. Other characters
      // become underscores, and the index keeps similar names well apart: the first case is
      // n0_ja_JP_SJIS and the second n1_ja_JP_sjis.
      std::string name;
      // The cast is needed because isalnum is undefined for negative values other than EOF, which
      // a plain char can hold.
      for (const char c : std::string(param_info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return "n" + std::to_string(param_info.index) + "_" + name;
    });

// The arguments stand in order of precedence, as POSIX ranks the variables. Null is an unset
// variable, and a variable set to nothing is passed over in the same way.
TEST(CtypeLocaleName, FirstNonEmptyOfLcAllLcCtypeAndLang) {
  EXPECT_EQ(CtypeLocaleName("ja_JP.SJIS", "ja_JP.eucJP", "C.UTF-8"), "ja_JP.SJIS");
  EXPECT_EQ(CtypeLocaleName("", "ja_JP.eucJP", "ja_JP.SJIS"), "ja_JP.eucJP");
  EXPECT_EQ(CtypeLocaleName(nullptr, nullptr, "ja_JP.SJIS"), "ja_JP.SJIS");
  EXPECT_EQ(CtypeLocaleName(nullptr, "", nullptr), "");
}

// These are codeset names alone, with no language or dot in front, unlike the locale names above.
TEST(Codeset, NamesFromNlLanginfo) {
  EXPECT_EQ(EncodingForCodeset("SHIFT_JIS"), TerminalEncoding::kShiftJis);
  EXPECT_EQ(EncodingForCodeset("EUC-JP"), TerminalEncoding::kEucJp);
  EXPECT_EQ(EncodingForCodeset("UTF-8"), TerminalEncoding::kUtf8);
  // This is the name glibc gives for the C locale's ASCII, so a program run with no locale set
  // gets UTF-8.
  EXPECT_EQ(EncodingForCodeset("ANSI_X3.4-1968"), TerminalEncoding::kUtf8);
  EXPECT_EQ(EncodingForCodeset("GB18030"), TerminalEncoding::kGb18030);
  EXPECT_EQ(EncodingForCodeset("BIG5"), TerminalEncoding::kUtf8);
  EXPECT_EQ(EncodingForCodeset("ISO-8859-1"), TerminalEncoding::kUtf8);
}

// The converter takes its target first and its source second, the reverse of this function's
// parameters. Success with no output does not count as a conversion. Each call builds its own
// converter, so no shift state or error carries over from one pair to the next.
bool Converts(std::string_view from_bytes, const char* from, const char* to) {
  CharsetConverter converter(to, from);
  std::string out;
  return converter.Convert(from_bytes, out) && !out.empty();
}

// Every character the screens can hold is a CP932 character, and GB18030 has a
// form for each: a GB18030 terminal can be given all of them.
TEST(Codeset, Gb18030EncodesEveryShiftJisCharacter) {
  int characters = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      // Braces make a string of exactly these two bytes; parentheses would read them as a count
      // and a fill character.
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      // Converting to UTF-8 first sorts out the pairs CP932 cannot read, so a failure in the next
      // check is down to GB18030 and not to the input.
      if (!Converts(pair, "CP932", "UTF-8")) continue;
      ++characters;
      // EXPECT rather than ASSERT lets the loop run on, so one run lists every pair that has no
      // form, in hex.
      EXPECT_TRUE(Converts(pair, "CP932", "GB18030")) << std::hex << lead << " " << trail;
    }
  }
  // Without this bound the test would pass with nothing checked if the CP932 conversion were
  // unavailable and every pair skipped.
  EXPECT_GT(characters, 7000);
  // Half-width katakana are single bytes in CP932, A1 to DF, so they are checked one byte at a
  // time. No UTF-8 filter is needed, as CP932 assigns all 63.
  for (int kana = 0xA1; kana <= 0xDF; ++kana) {
    EXPECT_TRUE(Converts(std::string(1, static_cast<char>(kana)), "CP932", "GB18030")) << std::hex << kana;
  }
}

// The codesets that get UTF-8 each lack a character the screens show.
TEST(Codeset, OtherThanGb18030LackACharacterTheScreensShow) {
  // One missing character is enough to rule a codeset out as the terminal's encoding. BIG5, for
  // instance, fails here on 83 41, which is why EncodingForCodeset is expected to answer UTF-8 for
  // it above.
  EXPECT_FALSE(Converts("\x82\xa0", "CP932", "ISO-8859-1"));  // あ
  EXPECT_FALSE(Converts("\x83\x41", "CP932", "BIG5"));        // ア
  EXPECT_FALSE(Converts("\xb1", "CP932", "GBK"));              // ｱ
  EXPECT_FALSE(Converts("\xb1", "CP932", "EUC-KR"));           // ｱ
}

}  // namespace
}  // namespace terminal
