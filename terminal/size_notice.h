// The notice shown while the terminal is too small for the screens: a screen
// stream of the adapter's own, in Shift_JIS, made from the content's texts.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "terminal/terminal_size.h"

namespace terminal {

// The texts of the notice in this order: the first line, the label of the size
// needed, the label of the size now, the word after the columns, the word after
// the rows, what follows the size needed, the last line.
inline constexpr std::size_t kSizeNoticePieces = 7;
using SizeNoticeText = std::span<const std::string_view, kSizeNoticePieces>;

// 画面が小さすぎます / 必要 80桁 24行 以上 / 現在 60桁 20行 / 広げると元の画面に戻ります
std::string SizeNoticeStream(const std::array<std::string_view, kSizeNoticePieces>& text, TerminalSize now);

}  // namespace terminal
