#include "screen/display_helpers.h"

#include <algorithm>
#include <array>
#include <cstddef>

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
    WriteText(con, std::string_view(text.data() + i, 2));  // in bounds: no substr check
    PacePause(con);
  }
}

void PacePause(Console& con) { con.Pause(); }

namespace {

// `steps` times the piece with what follows it on each step, made at compile time.
template <std::size_t kSteps, std::size_t kStep>
constexpr std::array<char, kSteps * kStep> Steps(std::string_view piece, std::string_view after) {
  std::array<char, kSteps * kStep> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t at = i % kStep;
    bytes[i] = at < piece.size() ? piece[at] : after[at - piece.size()];
  }
  return bytes;
}

// The longest edges a frame on the 80-by-25 screen has, made at compile time: an
// edge is one write of a part of one (a longer one, a few writes).
constexpr std::size_t kMostAcross = 40;  // pieces
constexpr std::size_t kMostDown = 25;
constexpr std::size_t kAcrossStep = kFramePieceH.size();
constexpr std::size_t kDownStep = kFramePieceV.size() + kDownUnderPiece.size();
constexpr auto kHorizontalEdge = Steps<kMostAcross, kAcrossStep>(kFramePieceH, {});
constexpr auto kVerticalEdge = Steps<kMostDown, kDownStep>(kFramePieceV, kDownUnderPiece);

// `pieces` steps of `edge`, whose steps are `step` bytes each.
void DrawEdge(Console& con, std::string_view edge, std::size_t step, int pieces) {
  for (std::size_t left = pieces > 0 ? static_cast<std::size_t>(pieces) * step : 0; left > 0;) {
    const std::size_t now = std::min(left, edge.size());
    WriteText(con, edge.substr(0, now));
    left -= now;
  }
}

void DrawHorizontalEdge(Console& con, int pieces) {
  DrawEdge(con, {kHorizontalEdge.data(), kHorizontalEdge.size()}, kAcrossStep, pieces);
}

// One vertical edge, downward from the cursor.
void DrawVerticalEdge(Console& con, int pieces) {
  DrawEdge(con, {kVerticalEdge.data(), kVerticalEdge.size()}, kDownStep, pieces);
}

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
