/*
 * Reads the screen grid row by row and rebuilds its text as paragraphs. ReadRow cuts a row into
 * segments wherever a frame stands, with RowReader collecting the characters and collapsing
 * blanks. ReadingText then hangs each segment under the paragraph whose last row lies just above
 * it, or opens a new one, and finally joins the rows of each paragraph into a line.
 */
#include "terminal/web/reading_text.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "terminal/web/cp932_table.h"

namespace terminal {
namespace {

using Part = ScreenModel::Part;

constexpr std::uint16_t kPieceH = 0x86A2;
constexpr std::uint16_t kPieceV = 0x86A4;
constexpr std::uint16_t kCorner = 0x8199;  // the frames' star

// A run of text between frame pieces on one row, its blanks already collapsed.
struct Segment {
  int row;
  int first;  // its first and last non-blank columns
  int last;
  std::string text;
};

struct Paragraph {
  std::vector<Segment> rows;
};

bool IsPiece(const ScreenModel& model, int row, int col, std::uint16_t piece) {
  // IsFrame asks about columns up to two beyond either edge, so positions off the grid have to
  // answer false before the cell is read.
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
  // Pieces are two columns wide, so the neighbours of a star at column 10 start at 8 and 12. Any
  // other star is ordinary text.
  return code == kCorner && (IsPiece(model, row, col + 2, kPieceH) || IsPiece(model, row, col - 2, kPieceH));
}

std::string CharacterOf(std::uint16_t code) {
  const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  // A code up to 0xFF is a single byte and sits in the second slot. A code without a character
  // gives an empty string, which ReadRow treats as a blank.
  const std::string_view text = code > 0xFF ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1);
  std::string out;
  return cp932::ToUtf8(text, out) ? out : std::string();
}

class RowReader {
 public:
  explicit RowReader(int row) : row_(row) {}

  // Only notes that a space is due; the next Put writes it. Blanks before the first character or
  // after the last one therefore leave no trace, and several in a row give one space.
  void Blank() { blank_ = !text_.empty(); }
  void Put(int col, const std::string& character) {
    // Columns count from 1, so 0 can mean that no character has come yet.
    if (first_ == 0) first_ = col;
    if (blank_) text_ += ' ';
    blank_ = false;
    text_ += character;
    last_ = col;
  }
  // Ends the run and starts afresh. With no text nothing is added, so neighbouring frame pieces
  // produce no empty segments, and Join can rely on text being there.
  void Break(std::vector<Segment>& out) {
    if (!text_.empty()) out.push_back({row_, first_, last_, text_});
    text_.clear();
    first_ = last_ = 0;
    blank_ = false;
  }

 private:
  int row_;
  int first_ = 0;
  int last_ = 0;
  bool blank_ = false;
  std::string text_;
};

void ReadRow(const ScreenModel& model, int row, std::vector<Segment>& out) {
  RowReader reader(row);
  for (int col = 1; col <= ScreenModel::kCols; ++col) {
    const auto& cell = model.At(row, col);
    // The left half has already given the whole character. A segment's last column is therefore
    // the left column of its final wide character.
    if (cell.part == Part::kRight) continue;
    if (cell.part == Part::kEmpty || cell.part == Part::kLoneLeft || cell.part == Part::kLoneRight) {
      // Half a frame piece still separates the text on its two sides; half of any other character
      // reads as a blank.
      if (IsFrame(model, row, col, cell.code) && cell.part != Part::kEmpty) reader.Break(out); else reader.Blank();
      continue;
    }
    const std::string character = CharacterOf(cell.code);
    // IsFrame goes by code and needs no converted character; IsBoxDrawing catches the remaining
    // line pieces by their UTF-8 form.
    if (IsFrame(model, row, col, cell.code) || IsBoxDrawing(character)) {
      reader.Break(out);
    } else if (character.empty() || character == " ") {
      reader.Blank();
    } else {
      reader.Put(col, character);
    }
  }
  reader.Break(out);
}

// A rule of dashes or equals signs under a heading stands alone.
bool IsRule(const std::string& text) {
  return text.size() >= 3 && text.find_first_not_of("-=") == std::string::npos;
}

// The next row must start within the columns of the one above. Under text in columns 10 to 30, a
// start at 12 continues it, while 8 or 31 begins a new paragraph.
bool Continues(const Segment& above, const Segment& next) {
  return next.row == above.row + 1 && next.first >= above.first && next.first <= above.last && !IsRule(above.text) &&
         !IsRule(next.text);
}

bool IsAscii(char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }

// Japanese runs on without a space; a line break between Latin letters or digits reads as one.
void Join(std::string& out, const std::string& next) {
  // One ASCII character on either side of the break is enough for a space, punctuation included;
  // two non-ASCII neighbours are joined directly.
  if (!out.empty() && (IsAscii(out.back()) || IsAscii(next.front()))) out += ' ';
  out += next;
}

}  // namespace

std::string ReadingText(const ScreenModel& model) {
  std::vector<Paragraph> paragraphs;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    std::vector<Segment> segments;
    ReadRow(model, row, segments);
    for (auto& segment : segments) {
      // Only a paragraph's last row is compared. Once a segment joins, that row is the current
      // one, so a second segment beneath the same text opens its own paragraph and columns side by
      // side stay apart.
      auto open = std::find_if(paragraphs.begin(), paragraphs.end(),
                               [&segment](const Paragraph& p) { return Continues(p.rows.back(), segment); });
      if (open != paragraphs.end()) open->rows.push_back(std::move(segment)); else paragraphs.push_back({{std::move(segment)}});
    }
  }
  std::string out;
  // Paragraphs come out in the order they were opened: by their first row, then from left to
  // right.
  for (const auto& paragraph : paragraphs) {
    std::string text;
    for (const auto& segment : paragraph.rows) Join(text, segment.text);
    if (!out.empty()) out += '\n';
    out += text;
  }
  return out;
}

}  // namespace terminal
