// The page's reading view: the screen model's cells as paragraphs of UTF-8 text.
#include "terminal/reading_text.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>

#include "support/model_feed.h"
#include "terminal/screen_model.h"

namespace {

// Shift_JIS pieces.
const std::string kStar = "\x81\x99";    // ☆
// Each two-byte character here fills two screen columns, so the column arithmetic below counts 2
// for every star or piece.
const std::string kPieceH = "\x86\xA2";  // the frames' horizontal piece
const std::string kPieceV = "\x86\xA4";  // and vertical one
const std::string kA = "\x82\xA0";       // あ
const std::string kI = "\x82\xA2";       // い
const std::string kBox = "\x84\x9F";     // ─ (box drawing)

// Rows and columns count from 1. Each text carries its own position, so the order in which pieces
// are joined matters only where they overlap: the later one overwrites the cells.
std::string At(int row, int col, const std::string& text) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H" + text;
}

// Zero or fewer times gives an empty string, so a frame of width 2 is just its corners.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A frame as the screens draw it: star corners, horizontal pieces between, vertical pieces down both sides.
std::string Frame(int row, int col, int height, int width) {
  // The width counts characters, not columns: a width of 10 from column 5 is 2 + 8 * 2 + 2 = 20
  // columns, 5 to 24.
  std::string out = At(row, col, kStar + Repeat(kPieceH, width - 2) + kStar);
  // The right-hand piece starts under the right corner star: for column 5 and width 10 that is 5 +
  // 20 - 2 = 23. With row 5 and height 6 the sides run over rows 6 to 9, and the bottom edge takes
  // row 10.
  for (int r = row + 1; r < row + height - 1; ++r) out += At(r, col, kPieceV) + At(r, col + 2 * width - 2, kPieceV);
  return out + At(row + height - 1, col, kStar + Repeat(kPieceH, width - 2) + kStar);
}

// The screen is a Shift_JIS stream with escape sequences, the text the UTF-8 expected from it. The
// description also becomes the test's name, so two cases must still differ once their punctuation
// and blanks are underscores.
struct Case {
  const char* what;
  std::string screen;
  std::string text;
};

class ReadingTextTest : public testing::TestWithParam<Case> {};

TEST_P(ReadingTextTest, ReadsTheScreen) {
  terminal::ScreenModel model;
  // The clear comes first in every case, so even the empty screen feeds the model a sequence, and
  // text without a position would start at 1,1.
  testing_support::ModelFeed(model).Write("\x1b[2J" + GetParam().screen);
  EXPECT_EQ(terminal::ReadingText(model), GetParam().text);
}

// Expected strings are split before a digit or a letter from a to f, as in "\x9A" "1", because a
// hex escape would swallow that character. Columns matter in many cases: the title over the top
// edge fills 8 to 13 and so cuts the pieces at 7-8 and 13-14, whose leftover halves must not show
// in the text either; "cd" at column 7 follows on because it stands under "ab", after "PTC" and
// three blanks.
INSTANTIATE_TEST_SUITE_P(
    Screens, ReadingTextTest,
    testing::Values(
        Case{"an empty screen", "", ""},
        Case{"the frame left out, its text kept", Frame(5, 5, 6, 10) + At(7, 9, "1  " + kA), "1 \xE3\x81\x82"},
        Case{"a star that is no corner is kept", At(3, 3, kStar + " x"), "\xE2\x98\x86 x"},
        Case{"a title over the top edge", Frame(1, 1, 4, 10) + At(1, 8, kA + " " + kI + " "),
             "\xE3\x81\x82\xE3\x81\x84"},
        Case{"box drawing left out", At(2, 1, kBox + kBox + kA), "\xE3\x81\x82"},
        Case{"runs of blanks one space", At(1, 1, "a     b"), "a b"},
        Case{"Japanese rows joined without a space", At(3, 5, kA + kA) + At(4, 5, kI), "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x84"},
        Case{"Latin rows joined with one", At(3, 5, "ab") + At(4, 5, "cd"), "ab cd"},
        Case{"a blank row ends a paragraph", At(3, 5, "ab") + At(5, 5, "cd"), "ab\ncd"},
        Case{"a follow-on row joins, a new entry at the left does not",
             At(1, 1, "PTC   ab") + At(2, 7, "cd") + At(3, 1, "ERCP  ef"), "PTC ab cd\nERCP ef"},
        Case{"a vertical piece parts the row", Frame(2, 20, 4, 10) + At(3, 1, "left") + At(3, 24, "inside") +
                                                   At(4, 1, "more") + At(4, 24, "again"),
             "left more\ninside again"},
        Case{"a rule under a heading is left out", At(1, 5, "Title") + At(2, 5, "-----") + At(3, 5, "text"),
             "Title\ntext"},
        Case{"a chart's bar is left out", At(4, 41, "|*****-----|") + At(5, 41, "0%"), "0%"},
        Case{"an arrow to a key reads as a colon, each choice a phrase",
             At(16, 1, "ab  -> 1") + At(18, 1, "x => t  y ----> w end"), "ab\xEF\xBC\x9A" "1\nx\xEF\xBC\x9At\xE3\x80\x81y\xEF\xBC\x9Aw end"},
        Case{"choices on two rows of one paragraph are two phrases",
             At(16, 25, kA + "  -> 1 ") + At(17, 25, kI + " ----> 0 " + kA),
             "\xE3\x81\x82\xEF\xBC\x9A" "1\xE3\x80\x81\xE3\x81\x84\xEF\xBC\x9A" "0 \xE3\x81\x82"},
        Case{"a word spaced out letter by letter reads as the word",
             At(5, 20, kA + " " + kI + " " + kA + " ") + At(15, 20, "4  " + kA + "   " + kI + " "),
             "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x82\n4 \xE3\x81\x82\xE3\x81\x84"},
        Case{"two words that meet at a blank keep it", At(6, 1, kA + kI + "    " + kI + kA),
             "\xE3\x81\x82\xE3\x81\x84 \xE3\x81\x84\xE3\x81\x82"},
        Case{"a half-width katakana beside a blank is no full-width letter", At(6, 1, "\xB1 " + kA + " \xB2"),
             "\xEF\xBD\xB1 \xE3\x81\x82 \xEF\xBD\xB2"},
        Case{"an arrow in a sentence stays an arrow", At(3, 1, "ab->cd"), "ab\xE2\x86\x92" "cd"},
        Case{"labels under marks read column by column",
             At(5, 1, "0%") + At(5, 13, "50%") + At(5, 23, "100%") + At(6, 1, "ab") + At(6, 13, "cd") + At(6, 23, "ef"),
             "0% ab\n50% cd\n100% ef"},
        Case{"a wide gap that makes no columns is one blank", At(8, 1, "PTC") + At(8, 17, "ab") + At(9, 17, "cd"),
             "PTC ab cd"}),
    [](const testing::TestParamInfo<Case>& param) {
      std::string name;
      // GoogleTest accepts no blanks or punctuation in a test name, so "a chart's bar" becomes
      // a_chart_s_bar. The cast is needed because isalnum is undefined for a negative char.
      for (const char* c = param.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(ShowsText, FindsAScreensOwnShiftJisTextOnOneRow) {
  terminal::ScreenModel model;
  // Row 17 holds あ at 45-46, x at 47, a blank at 48 and い at 49-50; the cells from 51 on stay
  // empty after the clear.
  testing_support::ModelFeed(model).Write("\x1b[2J" + At(17, 45, kA + "x " + kI) + At(18, 1, "y"));
  EXPECT_TRUE(terminal::ShowsText(model, kA + "x " + kI));
  // The match may start in the middle of the row, and its last blank falls on column 51, which was
  // never written.
  EXPECT_TRUE(terminal::ShowsText(model, "x " + kI + " "));  // the blanks after it are blanks
  EXPECT_TRUE(terminal::ShowsText(model, ""));
  EXPECT_FALSE(terminal::ShowsText(model, kI + "y"));  // not across rows
  EXPECT_FALSE(terminal::ShowsText(model, kA + kA));
}

}  // namespace
