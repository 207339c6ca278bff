#include "support/old_console_screen.h"

#include <sstream>

namespace testing_support {
namespace {

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::vector<int> Numbers(const std::string& params) {
  std::vector<int> numbers;
  std::stringstream in(params);
  for (std::string part; std::getline(in, part, ';');) numbers.push_back(part.empty() ? 0 : std::stoi(part));
  return numbers;
}

}  // namespace

void OldConsoleScreen::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (!escape_.empty()) {
      escape_ += c;
      if (escape_.size() >= 3 && b >= 0x40 && b <= 0x7E) {
        Sequence(c, escape_.substr(2, escape_.size() - 3));
        escape_.clear();
      } else if (escape_.size() == 2 && c != '[') {
        escape_.clear();
      }
      continue;
    }
    if (!lead_.empty()) {
      std::string character = std::move(lead_);
      character.push_back(c);
      lead_.clear();
      Put(std::move(character), 2);
      continue;
    }
    if (b == 0x1B) {
      escape_.assign(1, c);
    } else if (b == 7) {
      ++bells_;
    } else if (b == '\r') {
      col_ = 1;
    } else if (b == '\n') {
      if (row_ < kRows) ++row_;
    } else if (IsLead(b)) {
      lead_.assign(1, c);
    } else if (b >= 0x20) {
      Put(std::string(1, c), 1);
    }
  }
}

void OldConsoleScreen::Put(std::string character, int width) {
  if (row_ < 1 || row_ > kRows || col_ < 1 || col_ + width - 1 > kCols) {
    col_ += width;
    return;
  }
  ModelCell& first = cells_[Index(row_, col_)];
  first = {character == " " ? std::string() : std::move(character), false, attrs_};
  if (width == 2) cells_[Index(row_, col_ + 1)] = {std::string(), true, attrs_};
  col_ += width;
}

void OldConsoleScreen::Sequence(char final_byte, const std::string& params) {
  const std::vector<int> n = Numbers(params);
  const int count = n.empty() || n[0] == 0 ? 1 : n[0];
  switch (final_byte) {
    case 'H':
      row_ = n.size() >= 1 && n[0] > 0 ? n[0] : 1;
      col_ = n.size() >= 2 && n[1] > 0 ? n[1] : 1;
      break;
    case 'B': row_ += count; break;
    case 'D': col_ -= count; break;
    case 'J':
      if (params == "2") {
        cells_.fill(ModelCell{});
        row_ = col_ = 1;  // the old console homes the cursor on a clear
        ++clears_;
      }
      break;
    case 'm': attrs_ = n.empty() ? std::vector<int>{0} : n; break;  // a selection replaces the last
    default: break;
  }
}

std::string OldConsoleScreen::Text(int row, int col, int width) const {
  std::string text;
  for (int c = col; c < col + width && c <= kCols; ++c) {
    const ModelCell& cell = Cell(row, c);
    if (cell.second_half) continue;
    text += cell.text.empty() ? std::string(" ") : cell.text;
  }
  return text;
}

std::string OldConsoleScreen::Row(int row) const {
  std::string text = Text(row, 1, kCols);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace testing_support
