// The terminal's encoding from the locale's codeset, or from the locale's name
// when that locale is not installed.
#include "terminal/terminal_encoding.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace terminal {
namespace {

// A locale name and the encoding expected from it. The name alone decides the result, so no row
// needs its locale installed on the machine running the test.
struct NameCase {
  const char* name;
  TerminalEncoding encoding;
};

class LocaleName : public testing::TestWithParam<NameCase> {};

// The name goes into the failure message because the test's own name has lost its punctuation.
TEST_P(LocaleName, GivesTheEncodingOfItsCodeset) {
  EXPECT_EQ(EncodingForLocaleName(GetParam().name), GetParam().encoding) << GetParam().name;
}

// The rows vary case, hyphens and underscores, since systems spell one codeset in several ways,
// and a trailing @modifier must not hide it. The language counts for a bare EUC: with ja_JP it is
// EUC-JP, with ko_KR it falls to UTF-8 like the names that give no known codeset.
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
                    NameCase{"ja_JP.UTF-8", TerminalEncoding::kUtf8},
                    NameCase{"ja_JP.utf8", TerminalEncoding::kUtf8},
                    NameCase{"ja_JP", TerminalEncoding::kUtf8},  // no codeset named
                    NameCase{"C", TerminalEncoding::kUtf8},
                    NameCase{"", TerminalEncoding::kUtf8},
                    NameCase{"SJIS", TerminalEncoding::kUtf8}),  // a language, not a codeset
    [](const testing::TestParamInfo<NameCase>& param_info) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores in a test name. The cast matters
      // because isalnum is undefined for a negative char.
      for (const char c : std::string(param_info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      // The index keeps names apart when only punctuation differs, and leaves the empty name a
      // usable one: row 20 becomes n20_.
      return "n" + std::to_string(param_info.index) + "_" + name;
    });

// A null argument stands for an unset variable, and an empty one is passed over in the same way.
// With nothing set the result is the empty name, which the table above maps to UTF-8.
TEST(CtypeLocaleName, FirstNonEmptyOfLcAllLcCtypeAndLang) {
  EXPECT_EQ(CtypeLocaleName("ja_JP.SJIS", "ja_JP.eucJP", "C.UTF-8"), "ja_JP.SJIS");
  EXPECT_EQ(CtypeLocaleName("", "ja_JP.eucJP", "ja_JP.SJIS"), "ja_JP.eucJP");
  EXPECT_EQ(CtypeLocaleName(nullptr, nullptr, "ja_JP.SJIS"), "ja_JP.SJIS");
  EXPECT_EQ(CtypeLocaleName(nullptr, "", nullptr), "");
}

// Here the codeset comes alone, with no language before it. ANSI_X3.4-1968 is glibc's name for
// ASCII in the C locale, and it ends up as UTF-8 too.
TEST(Codeset, NamesFromNlLanginfo) {
  EXPECT_EQ(EncodingForCodeset("SHIFT_JIS"), TerminalEncoding::kShiftJis);
  EXPECT_EQ(EncodingForCodeset("EUC-JP"), TerminalEncoding::kEucJp);
  EXPECT_EQ(EncodingForCodeset("UTF-8"), TerminalEncoding::kUtf8);
  EXPECT_EQ(EncodingForCodeset("ANSI_X3.4-1968"), TerminalEncoding::kUtf8);
}

}  // namespace
}  // namespace terminal
