#include "terminal/screen_model.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "terminal/escape_shape.h"

namespace terminal {
namespace {

constexpr std::uint8_t kBell = 7;

// A sequence's parameters as numbers. No sequence is longer than kLongestSequence,
// so neither is its list.
struct Numbers {
  std::array<int, kLongestSequence> values;
  std::size_t count = 0;
  // The number at `index`; 0 where there is none.
  int operator[](std::size_t index) const { return index < count ? values[index] : 0; }
  // The same as a count of steps: 0 or none is 1.
  int Steps(std::size_t index) const { return std::max(1, (*this)[index]); }
};

// The numbers of a parameter list ("24;5" -> 24, 5; an empty one, or one too large
// to read, is 0). False when the list is not plain numbers: "?7", "1:3" or "<5"
// mean something else, which the old console did not know.
bool ReadNumbers(std::string_view params, Numbers& numbers) {
  constexpr int kLargest = std::numeric_limits<int>::max();
  int value = 0;
  bool too_large = false;
  numbers.count = 0;
  const auto end_number = [&] {
    if (numbers.count < numbers.values.size()) numbers.values[numbers.count++] = too_large ? 0 : value;
    value = 0;
    too_large = false;
  };
  for (const char c : params) {
    if (c == ';') {
      end_number();
    } else if (c >= '0' && c <= '9') {
      const int digit = c - '0';
      too_large = too_large || value > (kLargest - digit) / 10;
      if (!too_large) value = value * 10 + digit;
    } else {
      return false;
    }
  }
  end_number();
  return true;
}

// One code of a selection, as the old console applies it; codes it had no use for
// change nothing.
void ApplyCode(Attributes& a, int code) {
  if (code == 0) a = Attributes{};
  if (code == 1) a.bold = true;
  if (code == 4) a.underline = true;
  if (code == 5) a.blink = true;
  if (code == 7) a.reverse = true;
  if (code >= 30 && code <= 37) a.foreground = static_cast<Colour>(code - 30 + 1);
  if (code >= 40 && code <= 47) a.background = static_cast<Colour>(code - 40 + 1);
}

}  // namespace

// Characters run along one row: what they change is marked once for the run.
void ScreenModel::Characters(std::span<const std::uint16_t> codes) {
  const int from = col_;
  for (const std::uint16_t code : codes) Put(code);
  MarkChanged(row_, from, col_);  // the last one ends before the cursor, or on it at the last column
}

void ScreenModel::Control(std::uint8_t byte) {
  if (byte == '\r') {
    col_ = 1;
  } else if (byte == '\n') {
    LineFeed();
  } else if (byte == kBell) {
    ++bells_;  // changes nothing on the screen
  }
}

void ScreenModel::Sequence(std::string_view sequence) {
  const SequenceParts parts = PartsOf(sequence);
  if (!parts.csi) return;  // only control sequences move or change cells
  if (parts.final_byte == 'h' || parts.final_byte == 'l') {
    if (parts.params == "?7") autowrap_off_ = parts.final_byte == 'l';
    if (parts.params == "?25") cursor_hidden_ = parts.final_byte == 'l';
    return;
  }
  Numbers n;
  if (!ReadNumbers(parts.params, n)) return;
  switch (parts.final_byte) {
    case 'H':
    case 'f':
      row_ = std::min(n.Steps(0), kRows);
      col_ = std::min(n.Steps(1), kCols);
      break;
    case 'A': row_ = std::max(1, row_ - n.Steps(0)); break;
    case 'B': row_ = std::min(kRows, row_ + n.Steps(0)); break;
    case 'C': col_ = std::min(kCols, col_ + n.Steps(0)); break;
    case 'D': col_ = std::max(1, col_ - n.Steps(0)); break;
    case 'G': col_ = std::min(n.Steps(0), kCols); break;
    case 'd': row_ = std::min(n.Steps(0), kRows); break;
    case 'J': EraseDisplay(n[0]); break;
    case 'K': EraseLine(n[0]); break;
    case 'm':
      // The old console starts every selection afresh from its normal text.
      attributes_ = Attributes{};
      for (std::size_t i = 0; i < n.count; ++i) ApplyCode(attributes_, n.values[i]);
      break;
    default: break;
  }
}

// The whole clear homes the cursor, as on the old console (today's terminals leave
// it: every output side homes it too).
void ScreenModel::EraseDisplay(int which) {
  switch (which) {
    case 2:
      // Rows below the lowest one drawn are empty already; an empty cell is all zeros.
      std::memset(static_cast<void*>(cells_.data()), 0, static_cast<std::size_t>(last_drawn_row_ * kCols) * sizeof(Cell));
      cleared_ = cleared_since_shown_ = true;
      last_drawn_row_ = 0;
      bells_before_clear_ = bells_;
      MarkNoneChanged();
      row_ = col_ = 1;
      break;
    case 0:
      Erase(row_, col_, kCols);
      for (int r = row_ + 1; r <= kRows; ++r) Erase(r, 1, kCols);
      break;
    case 1:
      for (int r = 1; r < row_; ++r) Erase(r, 1, kCols);
      Erase(row_, 1, col_);
      break;
    default: break;
  }
}

void ScreenModel::EraseLine(int which) {
  if (which == 0) Erase(row_, col_, kCols);
  if (which == 1) Erase(row_, 1, col_);
  if (which == 2) Erase(row_, 1, kCols);
}

// The other half of a double-width character is left alone.
void ScreenModel::Uncover(int row, int col) {
  const Part part = At(row, col).part;
  if (part == Part::kLeft && col < kCols && At(row, col + 1).part == Part::kRight) {
    CellAt(row, col + 1).part = Part::kLoneRight;
    MarkChanged(row, col + 1, col + 1);
  } else if (part == Part::kRight && col > 1 && At(row, col - 1).part == Part::kLeft) {
    CellAt(row, col - 1).part = Part::kLoneLeft;
    MarkChanged(row, col - 1, col - 1);
  }
}

// Text never wraps (the screens keep autowrap off and stay left of the last
// column): a character that does not fit is lost, and the cursor stops at the edge.
void ScreenModel::Put(std::uint16_t code) {
  const int width = code > 0xFF ? 2 : 1;
  if (col_ + width - 1 > kCols) return;
  for (int c = col_; c < col_ + width; ++c) Uncover(row_, c);
  if (width == 1) {
    CellAt(row_, col_) = Cell{code, Part::kNarrow, attributes_};
  } else {
    CellAt(row_, col_) = Cell{code, Part::kLeft, attributes_};
    CellAt(row_, col_ + 1) = Cell{code, Part::kRight, attributes_};
  }
  last_drawn_row_ = std::max(last_drawn_row_, row_);
  col_ = std::min(col_ + width, kCols);
}

void ScreenModel::Erase(int row, int from, int to) {
  for (int c = from; c <= to; ++c) Uncover(row, c);
  for (int c = from; c <= to; ++c) CellAt(row, c) = Cell{};
  MarkChanged(row, from, to);
  if (row == last_drawn_row_) last_drawn_row_ = FindLastDrawnRow();
}

void ScreenModel::LineFeed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // At the bottom the screen scrolls up by one line.
  std::copy(cells_.begin() + kCols, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kCols, cells_.end(), Cell{});
  MarkAllChanged();
  last_drawn_row_ = FindLastDrawnRow();
}

void ScreenModel::MarkChanged(int row, int from, int to) {
  Columns& changed = changed_[static_cast<std::size_t>(row)];
  changed.first = std::min(changed.first, from);
  changed.last = std::max(changed.last, to);
}

void ScreenModel::MarkNoneChanged() { changed_.fill(Columns{}); }

void ScreenModel::MarkAllChanged() { changed_.fill(Columns{1, kCols}); }

int ScreenModel::FindLastDrawnRow() const {
  for (int row = kRows; row >= 1; --row) {
    for (int col = 1; col <= kCols; ++col) {
      if (At(row, col).part != Part::kEmpty) return row;
    }
  }
  return 0;
}

void ScreenModel::Shown() {
  bells_ = bells_before_clear_ = 0;
  cleared_since_shown_ = false;
  MarkNoneChanged();
}

}  // namespace terminal
