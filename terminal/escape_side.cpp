#include "terminal/escape_side.h"

#include <algorithm>

namespace terminal {
namespace {

using Part = ScreenModel::Part;
constexpr int kRows = ScreenModel::kRows;
constexpr int kCols = ScreenModel::kCols;

// The console's normal text: light grey (37) on black (40), after the reset.
constexpr std::string_view kNormalText = "0;37;40";
constexpr std::string_view kClear = "\x1b[2J";  // ED 2: erase display
constexpr std::string_view kHome = "\x1b[H";

void AppendMove(std::string& out, int row, int col) {  // CUP
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

// The column of the other half of the double-width character this cell is half of; 0 for none.
int OtherHalf(const ScreenModel::Cell& cell, int col) {
  if (cell.part == Part::kLeft) return col + 1;
  if (cell.part == Part::kRight) return col - 1;
  return 0;
}

}  // namespace

EscapeSide::EscapeSide(ConsolePlatform& platform, TerminalEncoding encoding, Clears clears)
    : platform_(platform), glyphs_(encoding), clears_(clears) {}

void EscapeSide::Show(const ScreenModel& screen) {
  out_.clear();
  // The bells rung before the clear sound with the screen they rang on, the others
  // with the new one.
  out_.append(static_cast<std::size_t>(screen.bells_before_clear()), '\a');
  const bool whole = forgotten_;
  if (whole) {
    // Whatever the terminal shows now is not known: the modes as the way out left
    // them, the cells blank once cleared.
    shown_.fill(Cell{});
    autowrap_off_ = cursor_hidden_ = false;
    cursor_.reset();
    selection_.reset();
    forgotten_ = false;
  }
  // Before the first clear the terminal still shows what others drew.
  if (screen.cleared() && (whole || screen.cleared_since_shown())) Clear(out_);
  ShowModes(screen, out_);
  for (int row = 1; row <= kRows; ++row) {
    if (whole || screen.RowChanged(row)) ShowRow(screen, row, out_);
  }
  // Before the first clear the cursor stays where the shell left it, until the
  // screens have drawn something.
  if (screen.cleared() || cursor_) MoveTo(screen.cursor(), out_);
  out_.append(static_cast<std::size_t>(screen.bells() - screen.bells_before_clear()), '\a');
  if (!out_.empty()) platform_.WriteAll(out_);
}

// Erase display, homed as the console does, in the normal text so that it is black.
void EscapeSide::Clear(std::string& out) {
  Select(Attributes{}, out);
  out += kClear;
  out += kHome;
  cursor_ = CellPos{1, 1};
  shown_.fill(Cell{});
  if (clears_ == Clears::kInDefaultColours) PaintBlack(out);
}

// Blanks in the normal text over every cell of the terminal (the old console's
// screen while its size is not known), then the cursor home.
void EscapeSide::PaintBlack(std::string& out) {
  constexpr int kLargest = 500;  // a size beyond any terminal's is a wrong report
  const TerminalSize size = platform_.Size().value_or(TerminalSize{kRows, kCols});
  const int rows = std::clamp(size.rows, 1, kLargest);
  const int cols = std::clamp(size.cols, 1, kLargest);
  for (int row = 1; row <= rows; ++row) {
    AppendMove(out, row, 1);
    out.append(static_cast<std::size_t>(cols), ' ');
  }
  out += kHome;
}

void EscapeSide::ShowModes(const ScreenModel& screen, std::string& out) {
  if (screen.autowrap_off() != autowrap_off_) out += screen.autowrap_off() ? "\x1b[?7l" : "\x1b[?7h";
  if (screen.cursor_hidden() != cursor_hidden_) out += screen.cursor_hidden() ? "\x1b[?25l" : "\x1b[?25h";
  autowrap_off_ = screen.autowrap_off();
  cursor_hidden_ = screen.cursor_hidden();
}

// The cells of the row that differ from what was shown, and the whole of every
// double-width character among them, on the screen or on the terminal: a terminal
// blanks both halves of one written over.
void EscapeSide::ShowRow(const ScreenModel& screen, int row, std::string& out) {
  std::array<bool, kCols + 2> draw{};  // by column
  for (int col = 1; col <= kCols; ++col) draw[col] = screen.At(row, col) != ShownAt(row, col);
  for (bool grew = true; grew;) {
    grew = false;
    for (int col = 1; col <= kCols; ++col) {
      if (!draw[col]) continue;
      for (const int other : {OtherHalf(screen.At(row, col), col), OtherHalf(ShownAt(row, col), col)}) {
        if (other != 0 && !draw[other]) grew = draw[other] = true;
      }
    }
  }
  for (int col = 1; col <= kCols; ++col) {
    const Cell& cell = screen.At(row, col);
    if (!draw[col] || cell.part == Part::kRight) continue;  // a right half is drawn with its left
    MoveTo({row, col}, out);
    ShowCell(cell, out);
    const int next = col + (cell.part == Part::kLeft ? 2 : 1);
    // At the last column the cursor may wait to wrap, or not: it is moved next time.
    if (next <= kCols) {
      cursor_ = CellPos{row, next};
    } else {
      cursor_.reset();
    }
  }
  std::copy_n(&screen.At(row, 1), kCols, &ShownAt(row, 1));
}

void EscapeSide::ShowCell(const Cell& cell, std::string& out) {
  Select(cell.attributes, out);
  switch (cell.part) {
    case Part::kEmpty: out += ' '; return;
    case Part::kLoneLeft:
    case Part::kLoneRight: {
      const char stand_in = StandInFor(cell.code);
      out += stand_in != 0 ? stand_in : ' ';
      return;
    }
    default: glyphs_.Append(cell.code, out); return;
  }
}

void EscapeSide::MoveTo(CellPos to, std::string& out) {
  if (cursor_ == to) return;
  AppendMove(out, to.row, to.col);
  cursor_ = to;
}

// Select graphic rendition. The console resets before applying a selection and
// shows its normal text light on black, whatever the terminal's own colours are:
// the reset brings the black background and the light foreground with it, and
// the selected attributes follow.
void EscapeSide::Select(Attributes a, std::string& out) {
  if (selection_ == a) return;
  selection_ = a;
  out += "\x1b[";
  out += kNormalText;
  if (a.bold) out += ";1";
  if (a.underline) out += ";4";
  if (a.blink) out += ";5";
  if (a.reverse) out += ";7";
  if (a.foreground != Colour::kNormal) out += ";3" + std::to_string(static_cast<int>(a.foreground) - 1);
  if (a.background != Colour::kNormal) out += ";4" + std::to_string(static_cast<int>(a.background) - 1);
  out += 'm';
}

void EscapeSide::KeepWayOut(const WayOut& plan) { platform_.KeepExitBytes(ExitBytes(plan)); }

std::string EscapeSide::ExitBytes(const WayOut& plan) {
  std::string leave;
  if (plan.cursor == WayOut::Cursor::kTop) {
    leave += kHome;  // nothing drawn: start at the top
  } else if (plan.cursor == WayOut::Cursor::kBelowRow) {
    AppendMove(leave, plan.row, 1);
    leave += "\r\n";  // the line below, scrolling if that was the last line
  }
  if (plan.autowrap_on) leave += "\x1b[?7h";
  if (plan.cursor_shown) leave += "\x1b[?25h";
  leave += "\x1b[0m";                    // the terminal's own colours
  if (plan.drawn_on) leave += "\x1b[J";  // for the rest of the screen, below the cursor, too
  return leave;
}

}  // namespace terminal
