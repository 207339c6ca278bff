// A small model of a today's UTF-8 terminal for the adapter's output (characters
// and the cursor, no attributes), with a switch for how it draws East Asian
// Ambiguous characters (one column or two),
// as xterm's cjkWidth or GNU screen's cjkwidth do. libvterm can only draw them
// narrow, so the wide case is checked here. NativeLegacy() models a Shift_JIS or
// EUC-JP terminal whose output was read back into UTF-8: there every character but
// ASCII and half-width katakana takes two columns.
#pragma once

#include <array>
#include <vector>
#include <string>
#include <string_view>

namespace testing_support {

class Utf8Terminal {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  explicit Utf8Terminal(int ambiguous_width) : ambiguous_width_(ambiguous_width) {}
  static Utf8Terminal NativeLegacy() {
    Utf8Terminal terminal(2);
    terminal.native_legacy_ = true;
    return terminal;
  }
  // A terminal that, like libvterm and pyte, keeps the other half of a double-width
  // character written over (xterm and tmux blank it, as this model does by default).
  static Utf8Terminal KeepingHalves(int ambiguous_width) {
    Utf8Terminal terminal(ambiguous_width);
    terminal.keeps_halves_ = true;
    return terminal;
  }
  // A terminal that, like Emacs' term.el, inserts what is written and then deletes
  // as many columns after it as it took: written over in part, a double-width
  // character goes whole or stays whole, and the rest of its row moves.
  static Utf8Terminal ShiftingRows(int ambiguous_width) {
    Utf8Terminal terminal(ambiguous_width);
    terminal.shifts_rows_ = true;
    return terminal;
  }

  void Feed(std::string_view bytes);

  // The character whose first column is (row, col); "" for a blank or a right half.
  const std::string& At(int row, int col) const { return cells_[Index(row, col)].text; }
  int row() const { return row_; }
  int col() const { return col_; }

 private:
  struct Cell {
    std::string text;
    bool right_half = false;
  };
  static std::size_t Index(int row, int col) { return static_cast<std::size_t>((row - 1) * kCols + (col - 1)); }
  int Width(char32_t ch) const;
  struct Glyph {
    std::string text;
    int width;
  };
  void Put(const std::string& utf8, int width);
  void InsertRun();
  void Erase(int row, int col);
  void Sequence(char final_byte, const std::string& params);

  int ambiguous_width_;
  bool native_legacy_ = false;
  bool keeps_halves_ = false;
  bool shifts_rows_ = false;
  std::vector<Glyph> run_;  // text written since the last control, as term.el takes it: at once
  std::array<Cell, kRows * kCols> cells_{};
  int row_ = 1, col_ = 1, saved_row_ = 1, saved_col_ = 1;
  std::string escape_;
  std::string utf8_;
  std::size_t utf8_left_ = 0;
};

}  // namespace testing_support
