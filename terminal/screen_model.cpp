#include "terminal/screen_model.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <type_traits>


namespace terminal {
namespace {

static_assert(std::is_trivially_copyable_v<ScreenModel::Cell>);

// A run's cells are stored in two pieces each: the code, then the part and the
// attributes, which stay the same over the run. The attributes' bytes are read
// from where they lie, never from bytes just stored, which would stall the load.
class CellStore {
 public:
  // Loaded in two pieces and joined in a register: three bytes copied into a word on
  // the stack would be read back as one before the copy's stores are done.
  static std::uint32_t BytesOf(const Attributes& attributes) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(&attributes);
    std::uint16_t low = 0;
    std::memcpy(&low, bytes, sizeof low);
    return low | std::uint32_t{bytes[2]} << 16;  // as they lie on a little-endian machine
  }
  CellStore(const Attributes& attributes, std::uint32_t attribute_bytes, ScreenModel::Part part) {
    if constexpr (std::endian::native == std::endian::little) {
      tail_ = static_cast<std::uint32_t>(part) | attribute_bytes << 8;  // part first, then the attributes
    } else {
      const ScreenModel::Cell cell{0, part, attributes};
      std::memcpy(&tail_, reinterpret_cast<const char*>(&cell) + kTailAt, sizeof tail_);
    }
  }
  void Put(ScreenModel::Cell* at, std::uint16_t code) const {
    char* const bytes = reinterpret_cast<char*>(at);
    std::memcpy(bytes, &code, sizeof code);
    std::memcpy(bytes + kTailAt, &tail_, sizeof tail_);
  }

 private:
  static constexpr std::size_t kTailAt = offsetof(ScreenModel::Cell, part);
  static_assert(offsetof(ScreenModel::Cell, code) == 0 && kTailAt == sizeof(std::uint16_t) &&
                offsetof(ScreenModel::Cell, attributes) == kTailAt + 1 && sizeof(Attributes) == 3 &&
                sizeof(ScreenModel::Cell) == kTailAt + sizeof(std::uint32_t));
  std::uint32_t tail_;
};

constexpr std::uint16_t kBell = 7;

// The numbers of a parameter list ("24;5" -> 24, 5); an empty or missing one is 0.
int Parameter(std::string_view params, int index) {
  const char* at = params.data();
  const char* const end = at + params.size();
  for (int i = 0; i < index; ++i) {
    while (at != end && *at != ';') ++at;
    if (at == end) return 0;
    ++at;
  }
  int value = 0;
  std::from_chars(at, end, value);
  return value;
}

// A sequence's parameters in one pass: whether they are plain numbers (only those
// are read: "?7", "1:3" or "<5" mean something else, which the old console did not
// know), and their values where they are also few (as the screens send them); a
// longer plain list is read by Parameter as it comes.
class PlainParams {
 public:
  explicit PlainParams(std::string_view params) {
    if (params.size() <= 1) {  // none or one digit, as most moves come (ESC [B, ESC [2D)
      const unsigned digit = params.empty() ? 0 : static_cast<unsigned char>(params[0]) - unsigned{'0'};
      if (digit <= 9) {
        values_[0] = static_cast<int>(digit);
        count_ = 1;
        read_ = true;
        return;
      }
    }
    long long value = 0;  // held just above the largest int once it is past it
    bool fits = true;
    for (const char c : params) {
      if (c == ';') {
        fits = fits && count_ + 1 < kMost;  // past the room: still looked through for plainness
        if (fits) values_[count_++] = Fit(value);
        value = 0;
      } else if (c >= '0' && c <= '9') {
        if (value <= kLargest) value = value * 10 + (c - '0');
      } else {
        plain_ = false;
        return;
      }
    }
    if (!fits) return;
    values_[count_++] = Fit(value);
    read_ = true;
  }
  bool plain() const { return plain_; }
  bool read() const { return read_; }
  int count() const { return count_; }
  int operator[](int index) const { return index < count_ ? values_[index] : 0; }

 private:
  static constexpr int kMost = 16;
  static constexpr long long kLargest = 0x7FFFFFFF;
  // A number beyond an int reads as 0, as from_chars leaves it.
  static int Fit(long long value) { return value > kLargest ? 0 : static_cast<int>(value); }

  int values_[kMost];
  int count_ = 0;
  bool plain_ = true;
  bool read_ = false;
};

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

ScreenModel::ScreenModel() = default;

void ScreenModel::Control(std::uint16_t byte) {
  if (byte == '\r') {
    col_ = 1;
  } else if (byte == '\n') {
    LineFeed();
  } else if (byte == kBell) {
    bell_pending_ = true;  // changes nothing on the screen
  }
}

TokenMeaning ScreenModel::Sequence(const StreamToken& token) {
  if (!token.is_csi()) return TokenMeaning::kOther;  // only control sequences move or change cells
  const char final_byte = token.final_byte();
  const std::string_view params = token.params();
  const PlainParams plain(params);
  const auto number = [&](int index) { return plain.read() ? plain[index] : Parameter(params, index); };
  const auto at_least_one = [&](int index) { return std::max(1, number(index)); };
  switch (final_byte) {
    case 'H':
    case 'f':
      row_ = std::min(at_least_one(0), kRows);
      col_ = std::min(at_least_one(1), kCols);
      break;
    case 'A': row_ = std::max(1, row_ - at_least_one(0)); break;
    case 'B': row_ = std::min(kRows, row_ + at_least_one(0)); break;
    case 'C': col_ = std::min(kCols, col_ + at_least_one(0)); break;
    case 'D': col_ = std::max(1, col_ - at_least_one(0)); break;
    case 'G': col_ = std::min(at_least_one(0), kCols); break;
    case 'd': row_ = std::min(at_least_one(0), kRows); break;
    case 'J':
      if (plain.plain()) return EraseDisplay(number(0));
      break;
    case 'K':
      if (!plain.plain()) break;
      if (number(0) == 0) Erase(row_, col_, kCols);
      if (number(0) == 1) Erase(row_, 1, col_);
      if (number(0) == 2) Erase(row_, 1, kCols);
      break;
    case 'm':
      if (plain.read()) {
        attributes_ = Attributes{};  // as Select
        for (int i = 0; i < plain.count(); ++i) ApplyCode(attributes_, plain[i]);
        return TokenMeaning::kSelection;
      }
      if (!plain.plain()) break;
      Select(params);
      return TokenMeaning::kSelection;
    case 'h':
    case 'l':
      if (params == "?7") autowrap_off_ = final_byte == 'l';
      if (params == "?25") cursor_hidden_ = final_byte == 'l';
      break;
    default: break;
  }
  return TokenMeaning::kOther;
}

// The whole clear homes the cursor, as on the old console (today's terminals leave
// it: every output side homes it too).
TokenMeaning ScreenModel::EraseDisplay(int which) {
  switch (which) {
    case 2:
      // Rows below the lowest drawn one are empty already; an empty cell is all zeros.
      std::memset(static_cast<void*>(cells_.data()), 0, static_cast<std::size_t>(last_drawn_row_ * kCols) * sizeof(Cell));
      lone_.clear();
      wide_rows_ = 0;
      cleared_ = true;
      last_drawn_row_ = 0;
      row_ = col_ = 1;
      return TokenMeaning::kWholeClear;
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
  return TokenMeaning::kOther;
}

// The old console starts every selection afresh from its normal text; an empty
// code is 0.
void ScreenModel::Select(std::string_view params) {
  attributes_ = Attributes{};
  for (;;) {
    ApplyCode(attributes_, Parameter(params, 0));
    const std::size_t semicolon = params.find(';');
    if (semicolon == std::string_view::npos) return;
    params.remove_prefix(semicolon + 1);
  }
}

void ScreenModel::Uncover(int row, int col) {
  const Part part = At(row, col).part;
  if (part == Part::kLeft && col < kCols && At(row, col + 1).part == Part::kRight) {
    CellAt(row, col + 1).part = Part::kLoneRight;
    lone_.push_back({row, col + 1});
  } else if (part == Part::kRight && col > 1 && At(row, col - 1).part == Part::kLeft) {
    CellAt(row, col - 1).part = Part::kLoneLeft;
    lone_.push_back({row, col - 1});
  }
}

// Text never wraps (the screens keep autowrap off and stay left of the last
// column): a character that does not fit is lost, and the cursor stops at the edge.
void ScreenModel::Put(std::uint16_t code, int width) {
  if (col_ + width - 1 > kCols) return;
  Cell* at = &CellAt(row_, col_);
  // Only a double-width character's half can be left alone by a write, and only
  // on a row that holds one.
  if ((wide_rows_ & 1u << row_) != 0) {
    for (int c = 0; c < width; ++c) {
      if (at[c].part == Part::kLeft || at[c].part == Part::kRight) Uncover(row_, col_ + c);
    }
  }
  last_drawn_row_ = std::max(last_drawn_row_, row_);
  const std::uint32_t attribute_bytes = CellStore::BytesOf(attributes_);
  if (width == 1) {
    CellStore(attributes_, attribute_bytes, Part::kNarrow).Put(at, code);
  } else {
    CellStore(attributes_, attribute_bytes, Part::kLeft).Put(at, code);
    CellStore(attributes_, attribute_bytes, Part::kRight).Put(at + 1, code);
    wide_rows_ |= 1u << row_;
  }
  col_ = std::min(col_ + width, kCols);
}

// Put for each character of a run, on the one row the run is written on.
void ScreenModel::PutText(std::span<const std::uint16_t> codes) {
  Cell* const line = &CellAt(row_, 1);
  const auto whole_half = [](const Cell& cell) { return cell.part == Part::kLeft || cell.part == Part::kRight; };
  const std::uint32_t row_bit = 1u << row_;
  // Kept in locals: the cells' byte-sized stores could otherwise be the members.
  const Attributes attributes = attributes_;
  int col = col_;
  bool drawn = false;
  std::size_t i = 0;
  const std::uint32_t attribute_bytes = CellStore::BytesOf(attributes_);
  const CellStore narrow(attributes, attribute_bytes, Part::kNarrow);
  const CellStore left(attributes, attribute_bytes, Part::kLeft);
  const CellStore right(attributes, attribute_bytes, Part::kRight);
  if ((wide_rows_ & row_bit) == 0) {
    // No double-width character on the row: none can be uncovered, up to the edge,
    // where the cursor stops and a character may be written over one just put.
    bool wide = false;
    for (; i < codes.size(); ++i) {
      const std::uint16_t code = codes[i];
      const int width = StreamToken::WidthOf(code);
      if (col + width > kCols) break;
      Cell* at = line + (col - 1);
      if (width == 1) {
        narrow.Put(at, code);
      } else {
        left.Put(at, code);
        right.Put(at + 1, code);
        wide = true;
      }
      col += width;
    }
    drawn = i != 0;
    if (wide) wide_rows_ |= row_bit;
  }
  for (; i < codes.size(); ++i) {
    const std::uint16_t code = codes[i];
    const int width = StreamToken::WidthOf(code);
    if (col + width - 1 > kCols) continue;
    Cell* at = line + (col - 1);
    if (whole_half(at[0]) || (width == 2 && whole_half(at[1]))) {
      col_ = col;
      Put(code, width);  // a double-width character's half is written over
      col = col_;
      continue;
    }
    drawn = true;
    if (width == 1) {
      narrow.Put(at, code);
    } else {
      left.Put(at, code);
      right.Put(at + 1, code);
      wide_rows_ |= row_bit;
    }
    col = std::min(col + width, kCols);
  }
  col_ = col;
  if (drawn) last_drawn_row_ = std::max(last_drawn_row_, row_);
}

void ScreenModel::Erase(int row, int from, int to) {
  for (int c = from; c <= to; ++c) Uncover(row, c);
  for (int c = from; c <= to; ++c) CellAt(row, c) = Cell{};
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
  std::erase_if(lone_, [](CellPos& p) { return --p.row < 1; });
  wide_rows_ = wide_rows_ >> 1 & ~1u;  // each row's mark moves up with it; the new bottom row is empty
  last_drawn_row_ = FindLastDrawnRow();
}

int ScreenModel::FindLastDrawnRow() const {
  for (int row = kRows; row >= 1; --row) {
    for (int col = 1; col <= kCols; ++col) {
      if (At(row, col).part != Part::kEmpty) return row;
    }
  }
  return 0;
}

std::vector<CellPos> ScreenModel::TakeLoneHalves() {
  std::vector<CellPos> lone;
  TakeLoneHalves(lone);
  return lone;
}

void ScreenModel::TakeLoneHalves(std::vector<CellPos>& lone) {
  lone.clear();
  for (const CellPos& p : lone_) {
    const Part part = At(p.row, p.col).part;
    const bool still = part == Part::kLoneLeft || part == Part::kLoneRight;
    if (still && std::find(lone.begin(), lone.end(), p) == lone.end()) lone.push_back(p);
  }
  lone_.clear();
}

}  // namespace terminal
