// A character of the screen model as a terminal's bytes: its encoding's form, the
// frame pieces that no code page has, the two-column slot for ambiguous widths, and
// what stands for a code with no character.
#include "terminal/terminal_glyphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terminal {
namespace {

std::string GlyphsOf(const std::vector<std::uint16_t>& codes, TerminalEncoding encoding) {
  TerminalGlyphs glyphs(encoding);
  std::string out;
  for (const std::uint16_t code : codes) glyphs.Append(code, out);
  return out;
}

const std::string kSlot = "  \x1b" "7\x1b[2D";  // clear two columns, save, step back
const std::string kSlotEnd = "\x1b" "8";          // back behind the slot
std::string Slot(const std::string& glyph) { return kSlot + glyph + kSlotEnd; }

struct Utf8Case {
  const char* name;
  std::vector<std::uint16_t> codes;
  std::string out;
};

class Utf8Glyphs : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Glyphs, AreTheTerminalsBytes) { EXPECT_EQ(GlyphsOf(GetParam().codes, TerminalEncoding::kUtf8), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Glyphs,
    testing::Values(
        Utf8Case{"Ascii", {'a', '1', ' '}, "a1 "},
        Utf8Case{"BackslashAndTildeStayAscii", {'\\', '~'}, "\\~"},
        Utf8Case{"Kanji", {0x925f, 0x90ce}, "胆石"},
        Utf8Case{"HalfWidthKatakana", {0xd8, 0xc0, 0xb0, 0xdd}, "ﾘﾀｰﾝ"},
        Utf8Case{"FullWidthPunctuationIsWide", {0x8143, 0x8144}, "，．"},
        Utf8Case{"FramePieces", {0x86a2, 0x86a4}, "－｜"},
        Utf8Case{"AmbiguousStarGetsATwoColumnSlot", {0x8199}, Slot("☆")},
        Utf8Case{"AmbiguousCircleArrowNote", {0x819b, 0x81a8, 0x81a6}, Slot("○") + Slot("→") + Slot("※")},
        Utf8Case{"AmbiguousBoxDrawing", {0x849f}, Slot("─")},
        Utf8Case{"BytesThatAreNoCharacter", {0x80, 0xa0, 0xfd}, "???"},
        Utf8Case{"PairWithNoCharacterShowsGeta", {0x8540}, "〓"}),
    [](const testing::TestParamInfo<Utf8Case>& param_info) { return std::string(param_info.param.name); });

// Legacy encodings: the terminal's own bytes; a double-byte character goes into the
// two-column slot unless its Unicode form is wide both as CP932 (or EUC-JP-MS) reads
// it and as plain JIS X 0208 (glibc's SHIFT_JIS, EUC-JP; luit) reads it.
struct LegacyCase {
  const char* name;
  std::vector<std::uint16_t> codes;
  std::string shift_jis;
  std::string euc_jp;
};

class LegacyGlyphs : public testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyGlyphs, AreTheTerminalsBytes) {
  EXPECT_EQ(GlyphsOf(GetParam().codes, TerminalEncoding::kShiftJis), GetParam().shift_jis);
  EXPECT_EQ(GlyphsOf(GetParam().codes, TerminalEncoding::kEucJp), GetParam().euc_jp);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyGlyphs,
    testing::Values(
        LegacyCase{"KanjiAndKana", {0x925f, 0x82a0, 0xb1}, "\x92\x5f\x82\xa0\xb1", "\xc3\xc0\xa4\xa2\x8e\xb1"},
        LegacyCase{"FramePiecesAreWideInBothReadings", {0x86a2, 0x86a4}, "\x81\x5b\x81\x62", "\xa1\xbc\xa1\xc3"},
        LegacyCase{"AmbiguousStar", {0x8199}, Slot("\x81\x99"), Slot("\xa1\xf9")},
        LegacyCase{"MinusSignInPlainJis", {0x817c}, Slot("\x81\x7c"), Slot("\xa1\xdd")},
        LegacyCase{"CentSignInPlainJis", {0x8191}, Slot("\x81\x91"), Slot("\xa1\xf1")},
        LegacyCase{"FullWidthBackslashIsWideInBoth", {0x815f}, "\x81\x5f", "\xa1\xc0"},
        LegacyCase{"NecCircledDigitIsNoJisX0208", {0x8740}, Slot("\x87\x40"), Slot("\xad\xa1")},
        // An NEC-selected IBM extension kanji, sent as CP932's own code for it (FA 5C):
        // no plain Shift_JIS form; EUC-JP reads it as JIS X 0212.
        LegacyCase{"IbmKanji", {0xed40}, Slot("\xfa\x5c"), "\x8f\xd4\xe3"},
        LegacyCase{"PairWithNoCharacterShowsGeta", {0x8540}, "\x81\xac", "\xa2\xae"},
        LegacyCase{"AByteWithNoCharacter", {0xa0}, "?", "?"}),
    [](const testing::TestParamInfo<LegacyCase>& param_info) { return std::string(param_info.param.name); });

TEST(StandIns, FramePiecesHaveALineAndOtherCharactersNone) {
  EXPECT_EQ(StandInFor(0x86a2), '-');
  EXPECT_EQ(StandInFor(0x86a4), '|');
  EXPECT_EQ(StandInFor(0x925f), 0);
  EXPECT_EQ(CodeToDraw(0x86a2), 0x817c);
  EXPECT_EQ(CodeToDraw(0x925f), 0x925f);
}

}  // namespace
}  // namespace terminal
