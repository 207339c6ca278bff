#include "terminal/screen_redraw.h"

#include <array>
#include <charconv>
#include <string_view>

namespace terminal {
namespace {

using Part = ScreenModel::Part;

constexpr std::uint16_t kFramePieceH = 0x86A2;
constexpr std::uint16_t kFramePieceV = 0x86A4;

// Where text has covered one half of a frame piece, the old console kept the other
// half; today's terminals blank the whole piece. A narrow line piece continues the
// line there instead. Other characters have no half worth showing.
char StandIn(std::uint16_t code) {
  if (code == kFramePieceH) return '-';
  if (code == kFramePieceV) return '|';
  return 0;
}

void AppendNumber(std::string& out, int value) {
  // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion cannot run out
  // of room.
  char digits[12];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void MoveTo(std::string& out, int row, int col) {  // CUP
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, col);
  out += 'H';
}

void Select(std::string& out, const ScreenModel& model, std::uint16_t selection) {  // SGR
  out += "\x1b[";
  out += model.Selection(selection);
  out += 'm';
}

// 0x82A0 goes out as the bytes 82 A0, 0x41 as the single byte 41.
void PutCode(std::string& out, std::uint16_t code) {
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

void ReturnToCursor(std::string& out, const ScreenModel& model) {
  Select(out, model, model.selection());
  MoveTo(out, model.cursor().row, model.cursor().col);
}

// One row's written cells, in runs between the cells nothing was written to.
void RepaintRow(std::string& out, const ScreenModel& model, int row, std::uint16_t& in_force) {
  // True while the terminal's cursor already stands at col. With columns 3, 4 and 7 written, only
  // 3 and 7 get a move. It starts false, so no row depends on where the last one left the cursor.
  bool in_run = false;
  for (int col = 1; col <= ScreenModel::kCols; ++col) {
    const ScreenModel::Cell& cell = model.At(row, col);
    if (cell.part == Part::kEmpty || cell.part == Part::kRight) {
      in_run = in_run && cell.part == Part::kRight;  // a right half was drawn with its left
      continue;
    }
    if (!in_run) MoveTo(out, row, col);
    in_run = true;
    if (cell.selection != in_force) {
      Select(out, model, cell.selection);
      in_force = cell.selection;
    }
    // Only one column is left of the character; its full code would spill over the neighbouring
    // cell.
    if (cell.part == Part::kLoneLeft || cell.part == Part::kLoneRight) {
      const char stand_in = StandIn(cell.code);
      out += stand_in != 0 ? stand_in : ' ';
    } else {
      PutCode(out, cell.code);
    }
  }
}

}  // namespace

std::string RepaintStream(const ScreenModel& model) {
  // The reset comes first because many terminals erase in the background in force.
  std::string out = "\x1b[0m\x1b[2J";
  if (model.autowrap_off()) out += "\x1b[?7l";
  if (model.cursor_hidden()) out += "\x1b[?25l";
  // Selection 0 is taken as what the reset leaves, so cells with it need no Select until another
  // was sent.
  std::uint16_t in_force = 0;
  for (int row = 1; row <= ScreenModel::kRows; ++row) RepaintRow(out, model, row, in_force);
  ReturnToCursor(out, model);
  return out;
}

std::string StandInStream(const ScreenModel& model, std::span<const CellPos> cells) {
  std::string out;
  for (const CellPos& p : cells) {
    const ScreenModel::Cell& cell = model.At(p.row, p.col);
    // The cell's part is not checked: callers must pass lone halves, or a whole frame piece is
    // overdrawn.
    const char stand_in = StandIn(cell.code);
    if (stand_in == 0) continue;
    Select(out, model, cell.selection);
    MoveTo(out, p.row, p.col);
    out += stand_in;
  }
  // With nothing drawn the cursor has not moved, so there is nothing to put back.
  if (!out.empty()) ReturnToCursor(out, model);
  return out;
}

std::string SizeNoticeStream(TerminalSize now) {
  // 画面が小さすぎます / 必要 80桁 24行 以上 / 現在 60桁 20行 / 広げると元の画面に戻ります
  constexpr std::string_view kTooSmall = "\x89\xe6\x96\xca\x82\xaa\x8f\xac\x82\xb3\x82\xb7\x82\xac\x82\xdc\x82\xb7";
  constexpr std::string_view kNeeded = "\x95\x4b\x97\x76 ";
  constexpr std::string_view kNow = "\x8c\xbb\x8d\xdd ";
  constexpr std::string_view kColumns = "\x8c\x85 ";
  constexpr std::string_view kRowsWord = "\x8d\x73";
  constexpr std::string_view kOrMore = " \x88\xc8\x8f\xe3";
  constexpr std::string_view kComesBack =
      "\x8d\x4c\x82\xb0\x82\xe9\x82\xc6\x8c\xb3\x82\xcc\x89\xe6\x96\xca\x82\xc9\x96\xdf\x82\xe8\x82\xdc\x82\xb7";
  const auto size_line = [&](std::string& out, std::string_view label, TerminalSize size) {
    out += label;
    AppendNumber(out, size.cols);
    out += kColumns;
    AppendNumber(out, size.rows);
    out += kRowsWord;
  };
  // No move follows the clear: the text starts top left because TerminalEncoder adds ESC [H after
  // ESC [2J. The last of the four lines has no line break.
  std::string out = "\x1b[0m\x1b[2J";
  out += kTooSmall;
  out += "\r\n";
  size_line(out, kNeeded, kSizeNeeded);
  out += kOrMore;
  out += "\r\n";
  size_line(out, kNow, now);
  out += "\r\n";
  out += kComesBack;
  return out;
}

}  // namespace terminal
