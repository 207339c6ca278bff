// The layout stays column-exact whether the terminal draws ambiguous-width
// characters narrow or wide.
#include <gtest/gtest.h>

#include "app/menu_screens.h"
#include "support/recording_console.h"
#include "support/shown_stream.h"
#include "support/utf8_terminal.h"

namespace {

using testing_support::Utf8Terminal;

Utf8Terminal Show(std::string_view screen_bytes, int ambiguous_width) {
  testing_support::ShownStream stream(terminal::TerminalEncoding::kUtf8);
  Utf8Terminal terminal(ambiguous_width);
  terminal.Feed(stream.Show(screen_bytes));
  return terminal;
}

class AmbiguousWidth : public testing::TestWithParam<int> {};

TEST_P(AmbiguousWidth, MainMenuFrameAndTextKeepTheirColumns) {
  screen::RecordingConsole con("4");
  screen::Session session{con};
  app::MainMenu(session);
  const Utf8Terminal t = Show(con.output(), GetParam());
  for (auto [row, col] : {std::pair{5, 5}, {5, 63}, {22, 5}, {22, 63}}) EXPECT_EQ(t.At(row, col), "☆") << row << "," << col;
  EXPECT_EQ(t.At(5, 7), "－");
  EXPECT_EQ(t.At(5, 61), "－");
  EXPECT_EQ(t.At(22, 61), "－");
  for (int row = 6; row <= 21; ++row) {
    EXPECT_EQ(t.At(row, 5), "｜") << row;
    EXPECT_EQ(t.At(row, 63), "｜") << row;
  }
  EXPECT_EQ(t.At(5, 20), "ソ");
  EXPECT_EQ(t.At(5, 22), "");
  EXPECT_EQ(t.At(5, 23), "ラ");
  EXPECT_EQ(t.At(8, 20), "1");
  EXPECT_EQ(t.At(8, 23), "ま");
  EXPECT_EQ(t.At(18, 20), "作");
}

TEST_P(AmbiguousWidth, TextAfterAmbiguousCharactersLandsInItsColumn) {
  // ○ → ※ ① … × then "ab", from column 10: "a" belongs in column 22.
  const Utf8Terminal t = Show("\x1b[2J\x1b[3;10H\x81\x9b\x81\xa8\x81\xa6\x87\x40\x81\x63\x81\x7e" "ab", GetParam());
  EXPECT_EQ(t.At(3, 10), "○");
  EXPECT_EQ(t.At(3, 12), "→");
  EXPECT_EQ(t.At(3, 14), "※");
  EXPECT_EQ(t.At(3, 16), "①");
  EXPECT_EQ(t.At(3, 18), "…");
  EXPECT_EQ(t.At(3, 20), "×");
  EXPECT_EQ(t.At(3, 22), "a");
  EXPECT_EQ(t.col(), 24);
}

TEST_P(AmbiguousWidth, ClearedScreenStartsAtTheTopLeftCorner) {
  const Utf8Terminal t = Show("\x1b[10;10H\x1b[2J\x81\x99x", GetParam());
  EXPECT_EQ(t.At(1, 1), "☆");
  EXPECT_EQ(t.At(1, 3), "x");
}

INSTANTIATE_TEST_SUITE_P(NarrowAndWide, AmbiguousWidth, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return param_info.param == 1 ? std::string("Narrow") : std::string("Wide");
                         });

}  // namespace
