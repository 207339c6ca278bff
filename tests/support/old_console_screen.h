// The test model of the old console the screens were written for, for the tests
// of the screens themselves (their texts, places and attributes): it follows the
// screens' Shift_JIS stream (cursor moves, clears, attribute selections, text)
// into a grid of cells, independently of the terminal layer's own
// terminal::ScreenModel, so tests can ask what a cell shows and in which attributes.
// The other test models of a terminal: support/utf8_terminal.h (a today's UTF-8
// terminal, for the terminal layer's output) and libvterm (tests/e2e, the real
// program in a pseudo-terminal); tests/README.md says which test uses which.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct ModelCell {
  std::string text;        // the character's Shift_JIS bytes; empty for a blank cell
  bool second_half = false;  // the right column of a double-byte character
  std::vector<int> attrs;  // the selection in force when it was written
};

class OldConsoleScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  void Feed(std::string_view bytes);

  const ModelCell& Cell(int row, int col) const { return cells_[Index(row, col)]; }
  // The bytes shown from (row, col) over `width` columns.
  std::string Text(int row, int col, int width) const;
  // The whole row as bytes, trailing blanks dropped.
  std::string Row(int row) const;
  int row() const { return row_; }
  int col() const { return col_; }
  int bells() const { return bells_; }
  int clears() const { return clears_; }
  const std::vector<int>& attrs() const { return attrs_; }

 private:
  static std::size_t Index(int row, int col) { return static_cast<std::size_t>((row - 1) * kCols + (col - 1)); }
  void Put(std::string character, int width);
  void Sequence(char final_byte, const std::string& params);

  std::array<ModelCell, kRows * kCols> cells_{};
  int row_ = 1;
  int col_ = 1;
  int bells_ = 0;
  int clears_ = 0;
  std::vector<int> attrs_;
  std::string escape_;
  std::string lead_;
};

}  // namespace testing_support
