#include "terminal/reading_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/console.h"
#include "screen/display_helpers.h"
#include "terminal/cp932_glyphs.h"

namespace terminal {
namespace {

using Part = ScreenModel::Part;

constexpr std::uint16_t kPieceH = screen::kFramePieceHorizontal;
constexpr std::uint16_t kPieceV = screen::kFramePieceVertical;
constexpr std::uint16_t kCorner = static_cast<std::uint16_t>(static_cast<unsigned char>(screen::kFrameCorner[0]) << 8 |
                                                             static_cast<unsigned char>(screen::kFrameCorner[1]));
// Blanks this wide inside a row may part columns side by side (a chart's labels
// under its marks); they do where three or more such columns line up with the
// row above or below.
constexpr int kColumnGap = 6;
constexpr std::size_t kMinColumns = 3;

// A run of text between frame pieces on one row, its blanks already collapsed.
struct Segment {
  int row;
  int first;  // its first and last non-blank columns
  int last;
  std::string text;
  bool after_gap = false;  // a wide gap, not a frame, parts it from the one before
};

struct Paragraph {
  std::vector<Segment> rows;
};

bool IsAsciiByte(char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }

bool IsPiece(const ScreenModel& model, int row, int col, std::uint16_t piece) {
  if (row < 1 || row > ScreenModel::kRows || col < 1 || col > ScreenModel::kCols) return false;
  const auto& cell = model.At(row, col);
  return cell.code == piece && cell.part != Part::kEmpty;
}

bool IsBoxDrawing(std::string_view utf8) {
  // U+2500..U+257F is E2 94 80 .. E2 95 BF.
  return utf8.size() == 3 && static_cast<unsigned char>(utf8[0]) == 0xE2 &&
         (static_cast<unsigned char>(utf8[1]) == 0x94 || static_cast<unsigned char>(utf8[1]) == 0x95);
}

// A star is a corner when a horizontal piece stands beside it.
bool IsFrame(const ScreenModel& model, int row, int col, std::uint16_t code) {
  if (code == kPieceH || code == kPieceV) return true;
  return code == kCorner && (IsPiece(model, row, col + 2, kPieceH) || IsPiece(model, row, col - 2, kPieceH));
}

// UTF-8 from the build-time table of glibc's CP932, which every build has; "" for
// a code with no character.
std::string CharacterOf(std::uint16_t code) {
  std::string out;
  Cp932Utf8(code).AppendTo(out);
  return out;
}

// A rule under a heading or a chart's bar: dashes, equals signs, stars and bars only.
bool IsDecoration(const std::string& text) {
  return text.size() >= 3 && text.find_first_not_of("-=*| ") == std::string::npos;
}

// Whether `text` at `at` is a key after an arrow: one letter or digit, then a blank or the end.
bool KeyFollows(const std::string& text, std::size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  return at < text.size() && std::isalnum(static_cast<unsigned char>(text[at])) &&
         (at + 1 == text.size() || text[at + 1] == ' ');
}

// Where the arrow that starts at or after `from` begins ("-> 1", "=> t"), or npos.
std::size_t KeyArrowAt(const std::string& text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] != '-' && text[i] != '=') continue;
    const std::size_t head = text.find_first_not_of("-=", i);
    if (head != std::string::npos && text[head] == '>' && KeyFollows(text, head + 1)) return i;
    if (head == std::string::npos) break;
    i = head;
  }
  return std::string::npos;
}

// An arrow from a choice to its key ("の方は  -> 1", "学習 => t") reads as
// "の方は：1", each choice a phrase of its own ("：1、" where another follows); one
// in a sentence ("胆管->体外へ") as the arrow it means.
std::string Unarrowed(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t head = text.find_first_not_of("-=", i);
    if (head == i || head == std::string::npos || text[head] != '>') {
      out += text[i++];
    } else if (KeyFollows(text, head + 1)) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += "：";
      i = text.find_first_not_of(' ', head + 1);
      out += text[i++];
      if (KeyArrowAt(text, i) != std::string::npos) {
        out += "、";
        while (i < text.size() && text[i] == ' ') ++i;
      }
    } else {
      out += "→";
      i = head + 1;
    }
  }
  return out;
}

// A character of the full width: neither ASCII nor half-width katakana (U+FF61..FF9F, EF BD A1 .. EF BE 9F).
bool IsFullWidth(std::string_view utf8) {
  if (utf8.empty() || IsAsciiByte(utf8[0])) return false;
  const bool half_kana = utf8.size() == 3 && static_cast<unsigned char>(utf8[0]) == 0xEF &&
                         ((static_cast<unsigned char>(utf8[1]) == 0xBD && static_cast<unsigned char>(utf8[2]) >= 0xA1) ||
                          static_cast<unsigned char>(utf8[1]) == 0xBE);
  return !half_kana;
}

// The characters of a UTF-8 text, each as its own piece.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
    out.push_back(text.substr(i, length));
    i += length;
  }
  return out;
}

// A title spaced out for the eye ("ソ ラ ミ ネ", "終 了") reads as its word: a
// blank between two full-width characters that each stand alone goes. Words that
// only meet at a blank ("ピリルピリン 赤血球") keep it.
std::string Unspaced(std::string_view text) {
  const std::vector<std::string_view> chars = Characters(text);
  const auto wide = [&chars](std::size_t i) { return i < chars.size() && IsFullWidth(chars[i]); };
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const bool spacing = chars[i] == " " && i >= 1 && wide(i - 1) && wide(i + 1) && (i < 2 || !wide(i - 2)) &&
                         !wide(i + 2);
    if (!spacing) out += chars[i];
  }
  return out;
}

class RowReader {
 public:
  explicit RowReader(int row) : row_(row) {}

  void Blank() {
    if (!text_.empty()) ++blanks_;
  }
  void Put(int col, const std::string& character, std::vector<Segment>& out) {
    if (blanks_ >= kColumnGap) {
      Break(out);
      gap_ = true;
    }
    if (first_ == 0) first_ = col;
    if (blanks_ > 0) text_ += ' ';
    blanks_ = 0;
    text_ += character;
    last_ = col;
  }
  void Break(std::vector<Segment>& out) {
    if (!text_.empty() && !IsDecoration(text_)) out.push_back({row_, first_, last_, text_, gap_});
    text_.clear();
    first_ = last_ = 0;
    blanks_ = 0;
    gap_ = false;
  }

 private:
  int row_;
  int first_ = 0;
  int last_ = 0;
  int blanks_ = 0;  // since the last character
  bool gap_ = false;
  std::string text_;
};

void ReadRow(const ScreenModel& model, int row, std::vector<Segment>& out) {
  RowReader reader(row);
  for (int col = 1; col <= ScreenModel::kCols; ++col) {
    const auto& cell = model.At(row, col);
    if (cell.part == Part::kRight) continue;
    if (cell.part == Part::kEmpty || cell.part == Part::kLoneLeft || cell.part == Part::kLoneRight) {
      if (IsFrame(model, row, col, cell.code) && cell.part != Part::kEmpty) reader.Break(out); else reader.Blank();
      continue;
    }
    const std::string character = CharacterOf(cell.code);
    if (IsFrame(model, row, col, cell.code) || IsBoxDrawing(character)) {
      reader.Break(out);
    } else if (character.empty() || character == " ") {
      reader.Blank();
    } else {
      reader.Put(col, character, out);
    }
  }
  reader.Break(out);
}

// The first columns of the run of gap-parted segments that starts at `begin`; `end` is set past it.
std::vector<int> RunStarts(const std::vector<Segment>& row, std::size_t begin, std::size_t& end) {
  std::vector<int> starts{row[begin].first};
  for (end = begin + 1; end < row.size() && row[end].after_gap; ++end) starts.push_back(row[end].first);
  return starts;
}

bool HasRun(const std::vector<Segment>& row, const std::vector<int>& starts) {
  for (std::size_t begin = 0, end = 0; begin < row.size(); begin = end) {
    if (RunStarts(row, begin, end) == starts) return true;
  }
  return false;
}

// Gap-parted segments stay apart where they are columns (three or more, lined up
// with a neighbouring row's); elsewhere they are one line again, the gap one blank.
void JoinLoneGaps(std::vector<std::vector<Segment>>& rows) {
  std::vector<std::vector<Segment>> joined(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    for (std::size_t begin = 0, end = 0; begin < row.size(); begin = end) {
      const std::vector<int> starts = RunStarts(row, begin, end);
      const bool columns = starts.size() >= kMinColumns && ((r > 0 && HasRun(rows[r - 1], starts)) ||
                                                            (r + 1 < rows.size() && HasRun(rows[r + 1], starts)));
      for (std::size_t i = begin; i < end; ++i) {
        if (columns || i == begin) {
          joined[r].push_back(row[i]);
        } else {
          joined[r].back().text += ' ' + row[i].text;
          joined[r].back().last = row[i].last;
        }
      }
    }
  }
  rows = std::move(joined);
}

bool Continues(const Segment& above, const Segment& next) {
  return next.row == above.row + 1 && next.first >= above.first && next.first <= above.last;
}

// Japanese runs on without a space; where either side of the line break is ASCII
// (a digit, a Latin letter, a sign) it reads as one.
void Join(std::string& out, const std::string& next) {
  if (!out.empty() && (IsAsciiByte(out.back()) || IsAsciiByte(next.front()))) out += ' ';
  out += next;
}

}  // namespace

std::string ReadingText(const ScreenModel& model) {
  std::vector<std::vector<Segment>> rows(ScreenModel::kRows);
  for (int row = 1; row <= ScreenModel::kRows; ++row) ReadRow(model, row, rows[static_cast<std::size_t>(row - 1)]);
  JoinLoneGaps(rows);
  std::vector<Paragraph> paragraphs;
  for (auto& segments : rows) {
    for (auto& segment : segments) {
      auto open = std::find_if(paragraphs.begin(), paragraphs.end(),
                               [&segment](const Paragraph& p) { return Continues(p.rows.back(), segment); });
      if (open != paragraphs.end()) open->rows.push_back(std::move(segment)); else paragraphs.push_back({{std::move(segment)}});
    }
  }
  std::string out;
  for (const auto& paragraph : paragraphs) {
    std::string text;
    for (const auto& segment : paragraph.rows) Join(text, segment.text);
    if (!out.empty()) out += '\n';
    out += Unspaced(Unarrowed(text));
  }
  return out;
}

bool ShowsText(const ScreenModel& model, std::string_view shift_jis) {
  if (shift_jis.empty()) return true;
  std::string row_bytes;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    row_bytes.clear();
    for (int col = 1; col <= ScreenModel::kCols; ++col) {
      const auto& cell = model.At(row, col);
      if (cell.part == Part::kNarrow) {
        row_bytes += static_cast<char>(cell.code);
      } else if (cell.part == Part::kLeft) {
        row_bytes += static_cast<char>(cell.code >> 8);
        row_bytes += static_cast<char>(cell.code & 0xFF);
      } else if (cell.part != Part::kRight) {
        row_bytes += ' ';
      }
    }
    if (row_bytes.find(shift_jis) != std::string::npos) return true;
  }
  return false;
}

}  // namespace terminal
