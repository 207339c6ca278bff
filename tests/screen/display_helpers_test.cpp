// Exact bytes, steps and pauses of the display helpers, and frame geometry.
#include <gtest/gtest.h>

#include <string>

#include "screen/display_helpers.h"
#include "support/recording_console.h"

namespace screen {
namespace {

TEST(WriteAt, AttributeThenCursorThenText) {
  RecordingConsole con;
  WriteAt(con, {4, 37}, {5, 20}, "ab");
  EXPECT_EQ(con.output(), "\x1b[4;37m\x1b[5;20Hab");
  EXPECT_EQ(con.pauses(), 0u);
}

TEST(WriteAt, EmptyListSendsOnlyAttributeAndMove) {
  RecordingConsole con;
  WriteAt(con, 33, {24, 5}, std::initializer_list<WriteItem>{});
  EXPECT_EQ(con.output(), "\x1b[33m\x1b[24;5H");
}

TEST(WriteAt, ListIsWrittenWithoutSeparators) {
  RecordingConsole con;
  WriteAt(con, 32, {2, 40}, {std::string_view("P "), 75.0, std::string_view(" % "), 3});
  EXPECT_EQ(con.output(), "\x1b[32m\x1b[2;40HP 75.0 % 3");
}

std::string Bytes(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

struct PacedCase {
  std::size_t length;
  std::size_t pauses;
  std::size_t written;
};

class PacedWrite : public testing::TestWithParam<PacedCase> {};

TEST_P(PacedWrite, TwoBytesPerStepAndAnOddLastByteLeftOut) {
  const PacedCase& c = GetParam();
  const std::string text = Bytes(c.length);
  RecordingConsole con;
  PacedWriteAt(con, 37, {3, 5}, text);
  const std::string prefix = "\x1b[37m\x1b[3;5H";
  EXPECT_EQ(con.output(), prefix + text.substr(0, c.written));
  ASSERT_EQ(con.pauses(), c.pauses);
  for (std::size_t i = 0; i < c.pauses; ++i) {
    EXPECT_EQ(con.pause_offsets()[i], prefix.size() + 2 * (i + 1)) << "step " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, PacedWrite,
                         testing::Values(PacedCase{46, 23, 46}, PacedCase{15, 7, 14}, PacedCase{0, 0, 0},
                                         PacedCase{1, 0, 0}, PacedCase{2, 1, 2}));

TEST(PacedWrite, SplitsDoubleByteCharactersAcrossSteps) {
  // A leading half-width space puts every following lead byte at the end of a step.
  RecordingConsole con;
  PacedWriteAt(con, 36, {7, 10}, " \x8a\xa8 ");
  const std::string prefix = "\x1b[36m\x1b[7;10H";
  EXPECT_EQ(con.output(), prefix + " \x8a\xa8 ");
  ASSERT_EQ(con.pauses(), 2u);
  EXPECT_EQ(con.output().substr(0, con.pause_offsets()[0]), prefix + " \x8a");  // the first step ends on a lead byte
}

// Decodes the frame drawing into cell positions by following the cursor moves.
struct FrameCells {
  std::vector<std::pair<int, int>> corners, horizontal, vertical;
};

FrameCells TraceFrame(const std::string& out) {
  FrameCells cells;
  int row = 0, col = 0;
  for (std::size_t i = 0; i < out.size();) {
    if (out[i] == '\x1b') {
      std::size_t end = out.find_first_of("HBDm", i);
      const std::string params = out.substr(i + 2, end - i - 2);
      const int n = params.empty() ? 1 : std::stoi(params);
      switch (out[end]) {
        case 'H': row = std::stoi(params); col = std::stoi(params.substr(params.find(';') + 1)); break;
        case 'B': row += n; break;
        case 'D': col -= n; break;
        default: break;
      }
      i = end + 1;
      continue;
    }
    const std::string piece = out.substr(i, 2);
    auto& list = piece == kFrameCorner ? cells.corners : piece == kFramePieceH ? cells.horizontal : cells.vertical;
    list.emplace_back(row, col);
    col += 2;
    i += 2;
  }
  return cells;
}

struct FrameCase {
  ScreenPos top_left;
  int height, width;
  int last_row, right_col;
};

class FrameGeometry : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameGeometry, CornersAndPiecesLandOnTheirCells) {
  const FrameCase& c = GetParam();
  RecordingConsole con;
  DrawFrame(con, 36, c.top_left, c.height, c.width);
  const FrameCells cells = TraceFrame(con.output().substr(std::string("\x1b[36m").size()));
  using P = std::pair<int, int>;
  EXPECT_EQ(cells.corners, (std::vector<P>{{c.top_left.row, c.top_left.col},
                                           {c.top_left.row, c.right_col},
                                           {c.last_row, c.top_left.col},
                                           {c.last_row, c.right_col}}));
  ASSERT_EQ(cells.horizontal.size(), static_cast<std::size_t>(2 * (c.width - 2)));
  EXPECT_EQ(cells.horizontal.front(), (P{c.top_left.row, c.top_left.col + 2}));
  EXPECT_EQ(cells.horizontal.back(), (P{c.last_row, c.right_col - 2}));
  ASSERT_EQ(cells.vertical.size(), static_cast<std::size_t>(2 * (c.height - 2)));
  for (int i = 0; i < c.height - 2; ++i) {
    EXPECT_EQ(cells.vertical[static_cast<std::size_t>(i)], (P{c.top_left.row + 1 + i, c.right_col}));
    EXPECT_EQ(cells.vertical[static_cast<std::size_t>(c.height - 2 + i)], (P{c.top_left.row + 1 + i, c.top_left.col}));
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameGeometry,
                         testing::Values(FrameCase{{5, 5}, 12, 28, 16, 59},    // the closing note
                                         FrameCase{{1, 38}, 17, 16, 17, 68},   // the chart
                                         FrameCase{{5, 5}, 18, 30, 22, 63},    // the main menu
                                         FrameCase{{1, 1}, 22, 35, 22, 69},    // the preface
                                         // the longest edges made ahead, and edges past them
                                         FrameCase{{1, 1}, 27, 42, 27, 83}, FrameCase{{1, 1}, 30, 45, 30, 89}));

TEST(DrawFrame, ExactBytesOfASmallFrame) {
  RecordingConsole con;
  DrawFrame(con, 0, {2, 3}, 3, 3);
  const std::string star = "\x81\x99", h = "\x86\xa2", v = "\x86\xa4";
  EXPECT_EQ(con.output(), "\x1b[0m\x1b[2;3H" + star + h + star +  // top edge
                              "\x1b[B\x1b[2D" + v + "\x1b[B\x1b[2D" +  // right edge
                              "\x1b[3;3H" + v + "\x1b[B\x1b[2D" +     // left edge
                              star + h + star);                        // bottom edge
}

}  // namespace
}  // namespace screen
