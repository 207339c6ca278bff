#include "terminal/screen_model.h"

#include <algorithm>
#include <charconv>

#include "terminal/escape_shape.h"
#include "terminal/shift_jis_bytes.h"

namespace terminal {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint16_t kNoCharacter = '?';
// A program that wrote this many different selections is not one of the screens;
// later ones are kept as no selection rather than let the table grow without end.
constexpr std::size_t kMostSelections = 4096;

bool IsControl(std::uint8_t b) { return b < 0x20 || b == 0x7F; }

// The numbers of a parameter list ("24;5" -> 24, 5); an empty or missing one is 0.
int Parameter(std::string_view params, int index) {
  for (int i = 0; i < index; ++i) {
    const std::size_t semicolon = params.find(';');
    if (semicolon == std::string_view::npos) return 0;
    params.remove_prefix(semicolon + 1);
  }
  int value = 0;
  std::from_chars(params.data(), params.data() + params.size(), value);
  return value;
}

// A count or a position where 0 and nothing both mean 1.
int AtLeastOne(std::string_view params, int index) { return std::max(1, Parameter(params, index)); }

}  // namespace

ScreenModel::ScreenModel() : selections_{"0"} {}

void ScreenModel::Screen(std::string_view bytes) {
  if (!bytes.empty()) echo_lead_ = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (!escape_.empty()) {
      EscapeByte(byte);
    } else {
      Ground(byte);
    }
  }
}

void ScreenModel::JoinOrDropLead(std::uint8_t& held, std::uint8_t byte, bool& joined) {
  const std::uint8_t lead = held;
  held = 0;
  joined = lead != 0 && IsTrailByte(byte);
  if (joined) Put(static_cast<std::uint16_t>(lead << 8 | byte), 2);
}

void ScreenModel::Ground(std::uint8_t byte) {
  if (lead_ != 0) {
    bool joined = false;
    JoinOrDropLead(lead_, byte, joined);
    if (joined) return;
    Put(kNoCharacter, 1);  // the lead byte had no trail: it is no character
  }
  if (byte == kEsc) {
    escape_.assign(1, static_cast<char>(byte));
  } else if (byte == '\r') {
    col_ = 1;
  } else if (byte == '\n') {
    LineFeed();
  } else if (IsControl(byte)) {
    // BEL changes nothing on the screen; the other controls never reach it.
  } else if (byte < 0x80 || IsHalfWidthKana(byte)) {
    Put(byte, 1);
  } else if (IsLeadByte(byte)) {
    lead_ = byte;
  } else {
    Put(kNoCharacter, 1);
  }
}

void ScreenModel::EscapeByte(std::uint8_t byte) {
  const EscapeStep step = NextEscapeStep(escape_, byte);
  if (step == EscapeStep::kAbandon) {
    escape_.clear();
    Ground(byte);
    return;
  }
  escape_ += static_cast<char>(byte);
  if (step == EscapeStep::kComplete) {
    Sequence();
    escape_.clear();
  }
}

void ScreenModel::Sequence() {
  if (escape_.size() < 3 || escape_[1] != '[') return;  // only control sequences move or change cells
  const char final_byte = escape_.back();
  const std::string_view params = std::string_view(escape_).substr(2, escape_.size() - 3);
  const bool plain = params.find_first_not_of("0123456789;") == std::string_view::npos;
  switch (final_byte) {
    case 'H':
    case 'f':
      row_ = std::min(AtLeastOne(params, 0), kRows);
      col_ = std::min(AtLeastOne(params, 1), kCols);
      break;
    case 'A': row_ = std::max(1, row_ - AtLeastOne(params, 0)); break;
    case 'B': row_ = std::min(kRows, row_ + AtLeastOne(params, 0)); break;
    case 'C': col_ = std::min(kCols, col_ + AtLeastOne(params, 0)); break;
    case 'D': col_ = std::max(1, col_ - AtLeastOne(params, 0)); break;
    case 'G': col_ = std::min(AtLeastOne(params, 0), kCols); break;
    case 'd': row_ = std::min(AtLeastOne(params, 0), kRows); break;
    case 'J':
      if (!plain) break;
      if (Parameter(params, 0) == 2) {
        cells_.fill(Cell{});
        lone_.clear();
        cleared_ = true;
        last_drawn_row_ = 0;
        if (params == "2") row_ = col_ = 1;  // the translator homes the cursor after this clear
      } else if (Parameter(params, 0) == 0) {
        Erase(row_, col_, kCols);
        for (int r = row_ + 1; r <= kRows; ++r) Erase(r, 1, kCols);
      } else if (Parameter(params, 0) == 1) {
        for (int r = 1; r < row_; ++r) Erase(r, 1, kCols);
        Erase(row_, 1, col_);
      }
      break;
    case 'K':
      if (!plain) break;
      if (Parameter(params, 0) == 0) Erase(row_, col_, kCols);
      if (Parameter(params, 0) == 1) Erase(row_, 1, col_);
      if (Parameter(params, 0) == 2) Erase(row_, 1, kCols);
      break;
    case 'm':
      if (plain) Select(params);
      break;
    case 'h':
    case 'l':
      if (params == "?7") autowrap_off_ = final_byte == 'l';
      if (params == "?25") cursor_hidden_ = final_byte == 'l';
      break;
    default: break;
  }
}

void ScreenModel::Select(std::string_view params) {
  if (params.empty()) params = "0";
  const auto found = std::find(selections_.begin(), selections_.end(), params);
  if (found != selections_.end()) {
    selection_ = static_cast<std::uint16_t>(found - selections_.begin());
  } else if (selections_.size() < kMostSelections) {
    selection_ = static_cast<std::uint16_t>(selections_.size());
    selections_.emplace_back(params);
  } else {
    selection_ = 0;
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
  for (int c = col_; c < col_ + width; ++c) Uncover(row_, c);
  last_drawn_row_ = std::max(last_drawn_row_, row_);
  if (width == 1) {
    CellAt(row_, col_) = {code, Part::kNarrow, selection_};
  } else {
    CellAt(row_, col_) = {code, Part::kLeft, selection_};
    CellAt(row_, col_ + 1) = {code, Part::kRight, selection_};
  }
  col_ = std::min(col_ + width, kCols);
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
  last_drawn_row_ = FindLastDrawnRow();
}

void ScreenModel::Echo(std::uint8_t key) {
  escape_.clear();  // a typed key never continues a sequence
  if (lead_ != 0) {
    lead_ = 0;
    Put(kNoCharacter, 1);
  }
  bool joined = false;
  JoinOrDropLead(echo_lead_, key, joined);
  if (joined) return;
  if (key == '\r') {
    col_ = 1;
  } else if ((key >= 0x20 && key < 0x7F) || IsHalfWidthKana(key)) {
    Put(key, 1);
  } else if (IsLeadByte(key)) {
    echo_lead_ = key;
  }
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
  for (const CellPos& p : lone_) {
    const Part part = At(p.row, p.col).part;
    const bool still = part == Part::kLoneLeft || part == Part::kLoneRight;
    if (still && std::find(lone.begin(), lone.end(), p) == lone.end()) lone.push_back(p);
  }
  lone_.clear();
  return lone;
}

}  // namespace terminal
