// In Shift_JIS and EUC-JP the layout stays column-exact on a native terminal, where
// every double-byte character takes two columns, and behind a bridge that decodes
// plain JIS X 0208 for a UTF-8 terminal (luit), whether that terminal draws
// ambiguous-width characters narrow or wide.
#include <gtest/gtest.h>

#include <string>

#include "app/menu_screens.h"
#include "quiz/chart.h"
#include "support/legacy_bridge.h"
#include "support/recording_console.h"
#include "support/utf8_terminal.h"
#include "support/shown_stream.h"

namespace {

using terminal::TerminalEncoding;
using testing_support::Utf8Terminal;

// How the bytes are seen in the end: by a terminal that decodes them itself, or through a bridge
// on a terminal that draws ambiguous-width characters in one column or in two.
enum class Seen { kNative, kBridgeNarrow, kBridgeWide };

struct Setup {
  TerminalEncoding encoding;
  Seen seen;
};

// Gives the end of the test's name. The switch has no default, so a compiler can warn when a new
// way of seeing is added without a name.
std::string Name(const Setup& s) {
  const std::string encoding = s.encoding == TerminalEncoding::kShiftJis ? "ShiftJis" : "EucJp";
  switch (s.seen) {
    case Seen::kNative: return encoding + "Native";
    case Seen::kBridgeNarrow: return encoding + "BridgeAmbiguousNarrow";
    case Seen::kBridgeWide: return encoding + "BridgeAmbiguousWide";
  }
  // Reached only with a value outside the enum; without it control would run off the end of a
  // function that has to return a string.
  return encoding;
}

// Takes Shift_JIS screen bytes through the output stream for the chosen encoding, turns the result
// into UTF-8 as the viewer would, and feeds it to a model terminal whose cells the tests can read.
// What Finish returns has to be appended last, after the bytes of Show.
Utf8Terminal Show(std::string_view screen_bytes, const Setup& s) {
  testing_support::ShownStream stream(s.encoding);
  std::string out = stream.Show(screen_bytes);
  out += stream.Finish();
  const bool euc = s.encoding == TerminalEncoding::kEucJp;
  const bool native = s.seen == Seen::kNative;
  // The native names include the vendor characters, the bridge names do not: ① (87 40) is in CP932
  // but not in plain JIS X 0208.
  const char* decoding = native ? (euc ? "EUC-JP-MS" : "CP932") : (euc ? "EUC-JP" : "SHIFT_JIS");
  Utf8Terminal t = native ? Utf8Terminal::NativeLegacy() : Utf8Terminal(s.seen == Seen::kBridgeWide ? 2 : 1);
  t.Feed(testing_support::LegacyToUtf8(out, decoding, euc));
  return t;
}

class LegacyTerminal : public testing::TestWithParam<Setup> {};

TEST_P(LegacyTerminal, MainMenuFrameAndTextKeepTheirColumns) {
  screen::RecordingConsole con("4");
  screen::Session session{con};
  app::MainMenu(session);
  const Utf8Terminal t = Show(con.output(), GetParam());
  for (auto [row, col] : {std::pair{5, 5}, {5, 63}, {22, 5}, {22, 63}}) EXPECT_EQ(t.At(row, col), "☆") << row << "," << col;
  // Steps by two because ー fills two columns. From 7 to 61 that makes 28 positions, the last
  // covering 61 and 62, so the corner ☆ follows at 63.
  for (int col = 7; col <= 61; col += 2) {
    if (col >= 19 && col <= 31) continue;  // under the title
    EXPECT_EQ(t.At(5, col), "ー") << col;
    EXPECT_EQ(t.At(22, col), "ー") << col;
  }
  for (int row = 6; row <= 21; ++row) {
    EXPECT_EQ(t.At(row, 5), "｜") << row;
    EXPECT_EQ(t.At(row, 63), "｜") << row;
  }
  EXPECT_EQ(t.At(5, 20), "ソ");
  EXPECT_EQ(t.At(5, 23), "ラ");
  EXPECT_EQ(t.At(5, 29), "ネ");
  EXPECT_EQ(t.At(8, 20), "1");
  EXPECT_EQ(t.At(8, 23), "ま");
  EXPECT_EQ(t.At(12, 23), "胆");
  EXPECT_EQ(t.At(15, 28), "了");
  EXPECT_EQ(t.At(18, 20), "作");
  EXPECT_EQ(t.At(18, 24), "Ｎ");
}

// Row 4 holds the bar: of the 19 columns between the marks at 40 and 60, the 14 from 41 to 54 are
// stars for 75.0, and the dashes begin at 55.
TEST_P(LegacyTerminal, ChartFrameLabelAndBarLineUp) {
  screen::RecordingConsole con;
  quiz::DrawUnderstandingChart(con, 15, 75.0);
  const Utf8Terminal t = Show(con.output(), GetParam());
  for (auto [row, col] : {std::pair{1, 38}, {1, 68}, {17, 38}, {17, 68}}) EXPECT_EQ(t.At(row, col), "☆") << row << "," << col;
  EXPECT_EQ(t.At(1, 40), "ー");
  EXPECT_EQ(t.At(17, 66), "ー");
  for (int row = 2; row <= 16; ++row) EXPECT_EQ(t.At(row, 68), "｜") << row;
  EXPECT_EQ(t.At(2, 40), "胆");
  EXPECT_EQ(t.At(2, 54), "定");
  EXPECT_EQ(t.At(2, 57), "7");  // 17 columns of label, then the percentage
  EXPECT_EQ(t.At(2, 62), "%");
  EXPECT_EQ(t.At(4, 40), "|");
  for (int col = 41; col <= 54; ++col) EXPECT_EQ(t.At(4, col), "*") << col;
  EXPECT_EQ(t.At(4, 55), "-");
  EXPECT_EQ(t.At(4, 60), "|");
  EXPECT_EQ(t.At(6, 40), "理");
}

TEST_P(LegacyTerminal, TextAfterCharactersABridgeDecodesNarrowLandsInItsColumn) {
  // ☆ － ¢ ① ＼ 纊 ｜ あ then "ab", from column 10: "a" belongs in column 26.
  const Utf8Terminal t =
      Show("\x1b[3;10H\x81\x99\x81\x7c\x81\x91\x87\x40\x81\x5f\xed\x40\x81\x62\x82\xa0" "ab", GetParam());
  // Checks the room taken, not the character, since the decodings differ in what they can show. A
  // wide character fills its first cell and leaves the second empty.
  for (int col = 10; col <= 24; col += 2) {
    EXPECT_NE(t.At(3, col), "") << col;
    EXPECT_EQ(t.At(3, col + 1), "") << col + 1;
  }
  EXPECT_EQ(t.At(3, 24), "あ");
  EXPECT_EQ(t.At(3, 26), "a");
  // Eight characters of two columns lead from 10 to 26; "ab" takes 26 and 27, which leaves the
  // cursor at 28.
  EXPECT_EQ(t.col(), 28);
}

INSTANTIATE_TEST_SUITE_P(EncodingsAndTerminals, LegacyTerminal,
                         testing::Values(Setup{TerminalEncoding::kShiftJis, Seen::kNative},
                                         Setup{TerminalEncoding::kShiftJis, Seen::kBridgeNarrow},
                                         Setup{TerminalEncoding::kShiftJis, Seen::kBridgeWide},
                                         Setup{TerminalEncoding::kEucJp, Seen::kNative},
                                         Setup{TerminalEncoding::kEucJp, Seen::kBridgeNarrow},
                                         Setup{TerminalEncoding::kEucJp, Seen::kBridgeWide}),
                         [](const testing::TestParamInfo<Setup>& param_info) { return Name(param_info.param); });

}  // namespace
