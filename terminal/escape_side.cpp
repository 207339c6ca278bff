#include "terminal/escape_side.h"

#include <algorithm>
#include <charconv>
#include <span>

namespace terminal {
namespace {

using Part = ScreenModel::Part;
constexpr int kRows = ScreenModel::kRows;
constexpr int kCols = ScreenModel::kCols;

// The console's normal text: light grey (37) on black (40), after the reset.
constexpr std::string_view kNormalText = "0;37;40";
constexpr std::string_view kClear = "\x1b[2J";  // ED 2: erase display
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kEraseLine = "\x1b[K";  // EL 0: from the cursor to the end of the line
constexpr CellPos kUnknown{0, 0};  // no cell: where the terminal's cursor is is not known

void AppendNumber(std::string& out, int value) {
  char digits[12];  // any int
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendMove(std::string& out, int row, int col) {  // CUP
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, col);
  out += 'H';
}

bool IsLeft(const ScreenModel::Cell& cell) { return cell.part == Part::kLeft; }
bool IsRight(const ScreenModel::Cell& cell) { return cell.part == Part::kRight; }

}  // namespace

EscapeSide::EscapeSide(Platform& platform, TerminalEncoding encoding, Clears clears)
    : platform_(platform), glyphs_(encoding), clears_(clears) {}

void EscapeSide::Show(const ScreenModel& screen) {
  out_.clear();
  // The bells rung before the clear sound with the screen they rang on, the others
  // with the new one.
  out_.append(static_cast<std::size_t>(screen.bells_before_clear()), '\a');
  // Whatever the terminal shows after a forget is not known: it is cleared, and the
  // modes are as the way out left them.
  const bool whole = forgotten_;
  if (whole) {
    autowrap_off_ = cursor_hidden_ = false;
    selection_.reset();
    forgotten_ = false;
  }
  // A cleared terminal is drawn on afresh; on one that shows the screen as it was,
  // only what changed is drawn.
  const bool cleared = whole || screen.cleared_since_shown();
  if (cleared) Clear(out_);
  ShowModes(screen, out_);
  for (int row = 1; row <= kRows; ++row) {
    if (!whole && !screen.RowChanged(row)) continue;
    if (cleared) {
      DrawRow(screen, row, whole, out_);
    } else {
      ShowRow(screen, row, out_);
    }
  }
  if (cleared) shown_ = screen.cells();
  // Before the first clear the cursor stays where the shell left it, until the
  // screens have drawn something.
  if (screen.cleared() || cursor_ != kUnknown) MoveTo(screen.cursor(), out_);
  out_.append(static_cast<std::size_t>(screen.bells() - screen.bells_before_clear()), '\a');
  if (!out_.empty()) platform_.WriteAll(out_);
}

// Erase display, homed as the console does, in the normal text so that it is black.
void EscapeSide::Clear(std::string& out) {
  Select(Attributes{}, out);
  out += kClear;
  out += kHome;
  cursor_ = CellPos{1, 1};
  if (clears_ == Clears::kInDefaultColours) PaintBlack(out);
}

// The terminal's size, or the old console's screen while it is not known.
TerminalSize EscapeSide::PaintedSize() {
  constexpr int kLargest = 500;  // a size beyond any terminal's is a wrong report
  const TerminalSize size = platform_.Size().value_or(TerminalSize{kRows, kCols});
  return {std::clamp(size.rows, 1, kLargest), std::clamp(size.cols, 1, kLargest)};
}

// Blanks in the normal text over every cell of the terminal, then the cursor home.
void EscapeSide::PaintBlack(std::string& out) {
  const TerminalSize size = PaintedSize();
  for (int row = 1; row <= size.rows; ++row) {
    AppendMove(out, row, 1);
    out.append(static_cast<std::size_t>(size.cols), ' ');
  }
  out += kHome;
}

// Erase in line from column 1, in the normal text so that it is black, and painted
// where the terminal erases in its own colours.
void EscapeSide::EraseRow(int row, std::string& out) {
  MoveTo({row, 1}, out);
  Select(Attributes{}, out);
  out += kEraseLine;
  if (clears_ == Clears::kInDefaultColours) {
    out.append(static_cast<std::size_t>(PaintedSize().cols), ' ');
    cursor_ = kUnknown;
  }
}

void EscapeSide::ShowModes(const ScreenModel& screen, std::string& out) {
  if (screen.autowrap_off() != autowrap_off_) out += screen.autowrap_off() ? "\x1b[?7l" : "\x1b[?7h";
  if (screen.cursor_hidden() != cursor_hidden_) out += screen.cursor_hidden() ? "\x1b[?25l" : "\x1b[?25h";
  autowrap_off_ = screen.autowrap_off();
  cursor_hidden_ = screen.cursor_hidden();
}

// The columns of a row to look at, from 0 and up to but not including `end`: all of
// them, or those that changed with one more on each side (the other half of a
// double-width character among them).
struct Columns {
  std::size_t begin;
  std::size_t end;
};
Columns ToLookAt(const ScreenModel& screen, int row, bool whole) {
  if (whole) return {0, kCols};
  const ScreenModel::Columns changed = screen.ChangedColumns(row);
  return {static_cast<std::size_t>(std::max(changed.first - 1, 1) - 1), static_cast<std::size_t>(std::min(changed.last + 1, kCols))};
}

// Every written cell of the row, on a cleared terminal.
void EscapeSide::DrawRow(const ScreenModel& screen, int row, bool whole, std::string& out) {
  const std::span<const Cell, kCols> now = screen.Row(row);
  const Columns look = ToLookAt(screen, row, whole);
  for (std::size_t i = look.begin; i < look.end; ++i) {
    if (now[i].part == Part::kEmpty || IsRight(now[i])) continue;  // a right half is drawn with its left
    DrawCell(row, static_cast<int>(i) + 1, now[i], out);
  }
}

// The cells of the row that differ from what was shown, and the whole of every
// double-width character among them on the screen. A mark spreads to the other
// half, which may be half of another character in turn: to the right, then to the
// left. Where the terminal shows a double-width character that would be written
// over in part, the row is erased and drawn again whole, as a redraw draws it:
// terminals differ there (xterm and tmux blank the other half, libvterm keeps it,
// Emacs' term.el deletes or keeps the whole character and moves the rest of the row).
void EscapeSide::ShowRow(const ScreenModel& screen, int row, std::string& out) {
  const std::span<const Cell, kCols> now = screen.Row(row);
  const std::span<Cell, kCols> was(&shown_[static_cast<std::size_t>((row - 1) * kCols)], kCols);
  const Columns look = ToLookAt(screen, row, false);
  std::array<bool, kCols> draw{};  // by column, from 0
  bool in_part = false;
  for (std::size_t i = look.begin; i < look.end; ++i) {
    draw[i] = now[i] != was[i];
    in_part = in_part || (draw[i] && (IsLeft(was[i]) || IsRight(was[i])));
  }
  if (in_part) {
    EraseRow(row, out);
    DrawRow(screen, row, true, out);
    std::copy(now.begin(), now.end(), was.begin());
    return;
  }
  for (std::size_t i = look.begin; i + 1 < look.end; ++i) {
    if (draw[i] && IsLeft(now[i])) draw[i + 1] = true;
  }
  for (std::size_t i = look.end - 1; i > look.begin; --i) {
    if (draw[i] && IsRight(now[i])) draw[i - 1] = true;
  }
  for (std::size_t i = look.begin; i < look.end; ++i) {
    if (draw[i] && !IsRight(now[i])) DrawCell(row, static_cast<int>(i) + 1, now[i], out);  // a right half with its left
  }
  std::copy(now.begin() + look.begin, now.begin() + look.end, was.begin() + look.begin);
}

void EscapeSide::DrawCell(int row, int col, const Cell& cell, std::string& out) {
  MoveTo({row, col}, out);
  ShowCell(cell, out);
  const int next = col + (IsLeft(cell) ? 2 : 1);
  // At the last column the cursor may wait to wrap, or not: it is moved next time.
  if (next <= kCols) {
    cursor_ = CellPos{row, next};
  } else {
    cursor_ = kUnknown;
  }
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

void EscapeSide::Select(Attributes a, std::string& out) {
  if (selection_ == a) return;  // the screens repeat their selections
  selection_ = a;
  AppendSelection(a, out);
}

// Select graphic rendition. The console resets before applying a selection and
// shows its normal text light on black, whatever the terminal's own colours are:
// the reset brings the black background and the light foreground with it, and
// the selected attributes follow.
void EscapeSide::AppendSelection(Attributes a, std::string& out) {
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
