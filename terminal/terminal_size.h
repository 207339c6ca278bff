// A terminal's size in character cells, and the size the screens need.
#pragma once

namespace terminal {

struct TerminalSize {
  int rows;
  int cols;
  bool operator==(const TerminalSize&) const = default;
};

// The screens use rows 1 to 24 and write up to column 79.
inline constexpr TerminalSize kSizeNeeded{24, 80};

constexpr bool LargeEnough(TerminalSize size) {
  return size.rows >= kSizeNeeded.rows && size.cols >= kSizeNeeded.cols;
}

}  // namespace terminal
