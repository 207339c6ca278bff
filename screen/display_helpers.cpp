#include "screen/display_helpers.h"

#include <cstddef>
#include <string>

#include "screen/console_ops.h"

namespace screen {

void WriteAt(Console& con, DisplayAttr attr, ScreenPos pos, std::string_view text) {
  SetAttributes(con, attr);
  MoveCursor(con, pos.row, pos.col);
  WriteText(con, text);
}

void WriteAt(Console& con, DisplayAttr attr, ScreenPos pos, std::initializer_list<WriteItem> items) {
  SetAttributes(con, attr);
  MoveCursor(con, pos.row, pos.col);
  for (const WriteItem& item : items) {
    std::visit([&con](auto value) { WriteText(con, value); }, item);
  }
}

void PacedWriteAt(Console& con, DisplayAttr attr, ScreenPos pos, std::string_view text) {
  SetAttributes(con, attr);
  MoveCursor(con, pos.row, pos.col);
  for (std::size_t i = 0; i + 2 <= text.size(); i += 2) {
    WriteText(con, text.substr(i, 2));
    PacePause(con);
  }
}

void PacePause(Console& con) { con.Pause(); }

namespace {

// One edge in one write: `pieces` times the piece, each followed by `step`.
void DrawEdge(Console& con, std::string_view piece, std::string_view step, int pieces) {
  std::string edge;
  for (int i = 0; i < pieces; ++i) {
    edge += piece;
    edge += step;
  }
  WriteText(con, edge);
}

void DrawHorizontalEdge(Console& con, int pieces) { DrawEdge(con, kFramePieceH, {}, pieces); }

// One vertical edge, downward from the cursor.
void DrawVerticalEdge(Console& con, int pieces) { DrawEdge(con, kFramePieceV, kDownUnderPiece, pieces); }

}  // namespace

void DrawFrame(Console& con, DisplayAttr attr, ScreenPos top_left, int height, int width) {
  SetAttributes(con, attr);
  MoveCursor(con, top_left.row, top_left.col);
  WriteText(con, kFrameCorner);
  DrawHorizontalEdge(con, width - 2);
  WriteText(con, kFrameCorner);
  CursorDown(con, 1);
  CursorLeft(con, 2);
  DrawVerticalEdge(con, height - 2);
  MoveCursor(con, top_left.row + 1, top_left.col);
  DrawVerticalEdge(con, height - 2);
  WriteText(con, kFrameCorner);
  DrawHorizontalEdge(con, width - 2);
  WriteText(con, kFrameCorner);
}

void WriteLinesDown(Console& con, DisplayAttr attr, ScreenPos start, std::span<const std::string_view> texts) {
  SetAttributes(con, attr);
  int row = start.row;
  for (std::string_view text : texts) {
    MoveCursor(con, row++, start.col);
    WriteText(con, text);
  }
}

}  // namespace screen
