// What the old console's text screen holds at every moment, built from the screens'
// stream as the StreamReader reads it: each cell's character (or one half of a
// double-width one) with the attributes it was written in, the cursor, the
// attributes in force and the two modes the screens change. Every output side shows
// the screen from it alone.
//
// What the stream means is decided here alone: the parameters of a sequence are
// read only when they are plain digits, a selection's codes become attributes, and
// the whole clear homes the cursor, as on the old console.
//
// Beside the screen it notes what happened since it was last shown (Shown): the
// bells rung (before the last whole clear, or after it), a whole clear, the rows
// that changed.
//
// Pure: the stream in, state out.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "terminal/stream_reader.h"

namespace terminal {

struct CellPos {
  int row;
  int col;
  bool operator==(const CellPos&) const = default;
};

// The eight colours of the old console, by their order in the selection codes
// (30-37, 40-47); kNormal is its normal text, light grey on black.
enum class Colour : std::uint8_t { kNormal, kBlack, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite };

// A selection as the old console shows it. All zero is the normal text. Its flags
// take a bit each: a screen holds 2,000 cells, and a side keeps a copy of them.
struct Attributes {
  Colour foreground = Colour::kNormal;
  Colour background = Colour::kNormal;
  bool bold : 1 = false;       // intensity (1)
  bool underline : 1 = false;  // 4
  bool blink : 1 = false;      // 5
  bool reverse : 1 = false;    // 7
  bool operator==(const Attributes&) const = default;
};

class ScreenModel : public StreamSink {
 public:
  // The old console's whole text screen, 80 by 25; the screens use its rows 1 to 24
  // (kSizeNeeded), and a line feed on row 24 moves to row 25 without scrolling.
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  enum class Part : std::uint8_t {
    kEmpty,      // nothing written since the last clear
    kNarrow,     // a one-column character
    kLeft,       // the left column of a double-width character
    kRight,      // its right column
    kLoneLeft,   // a left half whose right half has been written over
    kLoneRight,  // a right half whose left half has been written over
  };
  struct Cell {
    std::uint16_t code = 0;  // Shift_JIS: one byte, or lead << 8 | trail (both halves hold it); 0 when empty
    Part part = Part::kEmpty;
    Attributes attributes;
    bool operator==(const Cell&) const = default;
  };
  using Cells = std::array<Cell, kRows * kCols>;  // row by row

  void Characters(std::span<const std::uint16_t> codes) override;
  void Control(std::uint8_t byte) override;
  void Sequence(std::string_view sequence) override;

  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  const Cells& cells() const { return cells_; }
  // The cells of one row, column 1 first.
  std::span<const Cell, kCols> Row(int row) const { return std::span<const Cell, kCols>(&cells_[Index(row, 1)], kCols); }
  CellPos cursor() const { return {row_, col_}; }
  // The attributes in force.
  Attributes attributes() const { return attributes_; }
  bool autowrap_off() const { return autowrap_off_; }
  bool cursor_hidden() const { return cursor_hidden_; }
  // Whether the screen has been cleared: until then the terminal shows what others drew.
  bool cleared() const { return cleared_; }
  // The lowest row holding anything written since the last clear; 0 for none.
  int LastDrawnRow() const { return last_drawn_row_; }

  // Since the last Shown: the bells rung, how many of them came before the last
  // whole clear, whether there was one, and which rows changed (since that clear,
  // when there was one: every other row is empty).
  int bells() const { return bells_; }
  int bells_before_clear() const { return bells_before_clear_; }
  bool cleared_since_shown() const { return cleared_since_shown_; }
  struct Columns {
    int first = kCols + 1;
    int last = 0;  // first > last: none
  };
  Columns ChangedColumns(int row) const { return changed_[static_cast<std::size_t>(row)]; }
  bool RowChanged(int row) const { return ChangedColumns(row).first <= ChangedColumns(row).last; }
  void Shown();

 private:
  static std::size_t Index(int row, int col) { return static_cast<std::size_t>((row - 1) * kCols + (col - 1)); }
  Cell& CellAt(int row, int col) { return cells_[Index(row, col)]; }

  void Put(std::uint16_t code);
  void EraseDisplay(int which);  // ED's parameter
  void EraseLine(int which);     // EL's parameter
  void Uncover(int row, int col);  // the cell is about to be written over or erased
  void Erase(int row, int from, int to);
  void LineFeed();
  int FindLastDrawnRow() const;

  Cells cells_{};
  int row_ = 1;
  int col_ = 1;
  int last_drawn_row_ = 0;
  Attributes attributes_;
  bool autowrap_off_ = false;
  bool cursor_hidden_ = false;
  bool cleared_ = false;
  int bells_ = 0;
  int bells_before_clear_ = 0;
  bool cleared_since_shown_ = false;
  void MarkChanged(int row, int from, int to);
  void MarkNoneChanged();
  void MarkAllChanged();

  std::array<Columns, kRows + 1> changed_;  // by row number: 0 is unused
};

}  // namespace terminal
