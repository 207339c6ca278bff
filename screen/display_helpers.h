// Positioned, paced and framed output, built on the console operations.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "screen/console.h"
#include "screen/display_attr.h"

namespace screen {

// One element of what WriteAt writes: a text, an integer or a real.
using WriteItem = std::variant<std::string_view, int, double>;

// Shift_JIS codes of the frame characters.
inline constexpr std::string_view kFrameCorner = "\x81\x99";  // full-width star
inline constexpr char kFramePieceHBytes[] = {static_cast<char>(kFramePieceHorizontal >> 8),
                                             static_cast<char>(kFramePieceHorizontal & 0xFF)};
inline constexpr char kFramePieceVBytes[] = {static_cast<char>(kFramePieceVertical >> 8),
                                             static_cast<char>(kFramePieceVertical & 0xFF)};
inline constexpr std::string_view kFramePieceH{kFramePieceHBytes, 2};  // horizontal line piece
inline constexpr std::string_view kFramePieceV{kFramePieceVBytes, 2};  // vertical line piece

// Attribute, cursor move, then the item(s), at once.
void WriteAt(Console& con, DisplayAttr attr, ScreenPos pos, std::string_view text);
void WriteAt(Console& con, DisplayAttr attr, ScreenPos pos, std::initializer_list<WriteItem> items);

// Attribute, cursor move, then two bytes per step with a pause after each; an odd
// last byte is left out.
void PacedWriteAt(Console& con, DisplayAttr attr, ScreenPos pos, std::string_view text);

void PacePause(Console& con);

// Selects the attribute once, then writes text i at (row + i, column).
void WriteLinesDown(Console& con, DisplayAttr attr, ScreenPos start, std::span<const std::string_view> texts);

// A frame of full-width pieces with star corners: height rows, width two-column cells.
void DrawFrame(Console& con, DisplayAttr attr, ScreenPos top_left, int height, int width);

}  // namespace screen
