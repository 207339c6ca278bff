// Screen positions and display attributes as the screens pass them around.
#pragma once

#include <array>
#include <cstddef>

namespace screen {

// (row, column), both 1-based, passed unchanged to the cursor move.
struct ScreenPos {
  int row;
  int col;
};

// One select-graphic-rendition code, or two sent together in one selection.
class DisplayAttr {
 public:
  constexpr DisplayAttr(int code) : codes_{code, 0}, count_(1) {}  // NOLINT: a code is an attribute
  constexpr DisplayAttr(int first, int second) : codes_{first, second}, count_(2) {}

  constexpr std::size_t size() const { return count_; }
  constexpr int operator[](std::size_t i) const { return codes_[i]; }

 private:
  std::array<int, 2> codes_;
  std::size_t count_;
};

}  // namespace screen
