// The notice for a terminal too small for the screens, as the screen model holds it.
#include "terminal/size_notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "content/content_tables.h"
#include "support/model_feed.h"
#include "support/sjis.h"

namespace terminal {
namespace {

// A row's characters from column 1, back in Shift_JIS, up to the first empty cell.
std::string RowText(const ScreenModel& model, int row) {
  std::string text;
  for (int col = 1; col <= ScreenModel::kCols; ++col) {
    const ScreenModel::Cell& cell = model.At(row, col);
    if (cell.part == ScreenModel::Part::kEmpty) break;
    if (cell.part == ScreenModel::Part::kRight) continue;
    if (cell.code > 0xFF) text += static_cast<char>(cell.code >> 8);
    text += static_cast<char>(cell.code & 0xFF);
  }
  return text;
}

TEST(SizeNotice, NamesTheSizeNeededAndTheSizeNowInTheNormalText) {
  std::array<std::string_view, kSizeNoticePieces> text;
  std::copy(content::size_notice.begin(), content::size_notice.end(), text.begin());
  ScreenModel model;
  testing_support::ModelFeed feed(model);
  feed.Write("\x1b[33m\x1b[5;5Hold");
  feed.Write(SizeNoticeStream(text, {20, 60}));
  EXPECT_TRUE(model.cleared_since_shown());
  EXPECT_EQ(RowText(model, 1), testing_support::Sjis("画面が小さすぎます"));
  EXPECT_EQ(RowText(model, 2), testing_support::Sjis("必要 80桁 24行 以上"));
  EXPECT_EQ(RowText(model, 3), testing_support::Sjis("現在 60桁 20行"));
  EXPECT_EQ(RowText(model, 4), testing_support::Sjis("広げると元の画面に戻ります"));
  EXPECT_EQ(RowText(model, 5), "") << "nothing of the screen before it";
  EXPECT_EQ(model.At(1, 1).attributes, Attributes{});
  EXPECT_EQ(model.LastDrawnRow(), 4);
}

}  // namespace
}  // namespace terminal
