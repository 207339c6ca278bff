#include "support/utf8_terminal.h"

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <locale.h>

#include "terminal/utf8.h"

namespace testing_support {
namespace {

// The ambiguous characters the program's texts and frames use, by code point, and
// those a bridge decoding plain JIS X 0208 turns some of them into (− ― ‖), and the
// replacement character.
bool IsAmbiguous(char32_t ch) {
  switch (ch) {
    case U'☆': case U'○': case U'※': case U'→': case U'─': case U'①': case U'…': case U'×': return true;
    case U'−': case U'―': case U'‖': case U'\uFFFD': return true;
    default: return false;
  }
}

int GlibcWidth(char32_t ch) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(ch));
  uselocale(previous);
  return width;
}

}  // namespace

int Utf8Terminal::Width(char32_t ch) const {
  if (native_legacy_) return ch < 0x80 || (ch >= 0xFF61 && ch <= 0xFF9F) ? 1 : 2;
  if (IsAmbiguous(ch)) return ambiguous_width_;
  return GlibcWidth(ch) == 2 ? 2 : 1;
}

void Utf8Terminal::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (!run_.empty() && utf8_left_ == 0 && (b < 0x20 || b == 0x7F)) InsertRun();
    if (!escape_.empty()) {
      escape_.push_back(c);
      if (escape_.size() == 2 && c != '[') {
        if (c == '7') saved_row_ = row_, saved_col_ = col_;
        if (c == '8') row_ = saved_row_, col_ = saved_col_;
        escape_.clear();
      } else if (escape_.size() >= 3 && b >= 0x40 && b <= 0x7E) {
        Sequence(c, escape_.substr(2, escape_.size() - 3));
        escape_.clear();
      }
      continue;
    }
    if (utf8_left_ > 0) {
      utf8_.push_back(c);
      if (--utf8_left_ > 0) continue;
      Put(utf8_, Width(terminal::DecodeUtf8(utf8_).code_point));
      continue;
    }
    if (b == 0x1B) {
      escape_.assign(1, c);
    } else if (b == '\r') {
      col_ = 1;
    } else if (b == '\n') {
      ++row_;
    } else if (b >= 0x20 && b < 0x7F) {
      Put(std::string(1, c), 1);
    } else if (const std::size_t length = terminal::Utf8SequenceLength(b); length > 1) {
      utf8_.assign(1, c);
      utf8_left_ = length - 1;
    }
  }
  if (!run_.empty()) InsertRun();
}

// Writing over either half of a wide character erases the whole character, unless
// the terminal keeps the other half.
void Utf8Terminal::Erase(int row, int col) {
  if (col < 1 || col > kCols) return;
  Cell& cell = cells_[Index(row, col)];
  if (keeps_halves_) {
    cell = {};
    return;
  }
  if (cell.right_half && col > 1) cells_[Index(row, col - 1)] = {};
  if (!cell.right_half && col < kCols && cells_[Index(row, col + 1)].right_half) cells_[Index(row, col + 1)] = {};
  cell = {};
}

void Utf8Terminal::Put(const std::string& utf8, int width) {
  if (row_ < 1 || row_ > kRows || col_ < 1 || col_ + width - 1 > kCols) return;
  if (shifts_rows_) {
    run_.push_back({utf8 == " " ? std::string() : utf8, width});
    return;
  }
  for (int i = 0; i < width; ++i) Erase(row_, col_ + i);
  cells_[Index(row_, col_)] = {utf8 == " " ? std::string() : utf8, false};
  if (width == 2) cells_[Index(row_, col_ + 1)] = {std::string(), true};
  col_ += width;
}

// term.el's way (term-emulate-terminal), for the text between two controls: the
// cursor's column is reached as move-to-column reaches it, past a wide character
// it would land inside; the text goes in there, and the columns after it up to as
// many as it took are deleted, again to the end of a wide character the count
// ends inside.
void Utf8Terminal::InsertRun() {
  std::vector<Glyph> run = std::move(run_);
  run_.clear();
  if (row_ < 1 || row_ > kRows || col_ < 1 || col_ > kCols) return;
  std::vector<Glyph> line;  // the row as characters, blanks included
  for (int col = 1; col <= kCols; ++col) {
    const Cell& cell = cells_[Index(row_, col)];
    if (cell.right_half) continue;
    const bool wide = col < kCols && cells_[Index(row_, col + 1)].right_half;
    line.push_back({cell.text, wide ? 2 : 1});
  }
  // Where a column is reached from a character and its column: the first
  // character boundary at or after it.
  const auto reach = [&line](std::size_t from, int from_col, int col, int& reached) {
    std::size_t at = from;
    reached = from_col;
    while (at < line.size() && reached < col) reached += line[at++].width;
    return at;
  };
  int width = 0;
  for (const Glyph& glyph : run) width += glyph.width;
  int at_col = 0;
  const std::size_t at = reach(0, 1, col_, at_col);
  line.insert(line.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
  const std::size_t after = at + run.size();
  int end_col = 0;
  const std::size_t end = reach(after, at_col + width, at_col + 2 * width, end_col);
  line.erase(line.begin() + static_cast<std::ptrdiff_t>(after), line.begin() + static_cast<std::ptrdiff_t>(end));
  for (int c = 1; c <= kCols; ++c) cells_[Index(row_, c)] = {};
  int col = 1;
  for (const Glyph& glyph : line) {
    if (col + glyph.width - 1 > kCols) break;
    cells_[Index(row_, col)] = {glyph.text, false};
    if (glyph.width == 2) cells_[Index(row_, col + 1)] = {std::string(), true};
    col += glyph.width;
  }
  col_ = std::min(at_col + width, kCols + 1);
}

void Utf8Terminal::Sequence(char final_byte, const std::string& params) {
  const std::size_t semicolon = params.find(';');
  const int first = params.empty() || params[0] == '?' ? 0 : std::stoi(params.substr(0, semicolon));
  const int count = first == 0 ? 1 : first;
  switch (final_byte) {
    case 'H':
      row_ = first == 0 ? 1 : first;
      col_ = semicolon == std::string::npos ? 1 : std::stoi(params.substr(semicolon + 1));
      break;
    case 'B': row_ += count; break;
    case 'D': col_ -= count; break;
    case 'G': col_ = count; break;
    case 'J':
      if (first == 2) cells_.fill(Cell{});  // erase display leaves the cursor where it is
      break;
    case 'K':  // erase in line, from the cursor to the end of its row
      if (first == 0 && row_ >= 1 && row_ <= kRows) {
        for (int col = col_; col <= kCols; ++col) Erase(row_, col);
      }
      break;
    default: break;
  }
}

}  // namespace testing_support
