#include "terminal/win32/cells_side.h"

#include <windows.h>

#include <algorithm>

#include "terminal/terminal_glyphs.h"

namespace terminal {
namespace {

constexpr int kRows = ScreenModel::kRows;
constexpr int kCols = ScreenModel::kCols;
constexpr UINT kShiftJis = 932;
constexpr WORD kLightGreyOnBlack = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
constexpr int kBackgroundShift = 4;
// The eight colours by their SGR number (red 1, green 2, blue 4) as the console's
// colour bits (blue 1, green 2, red 4).
constexpr WORD kConsoleColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// What stands for the blinking the console cannot show.
constexpr WORD kBlinkStandIn = BACKGROUND_INTENSITY;
// Shown for a code that has no character in CP932, as on every other console.
constexpr wchar_t kUnknownSingle = L'?';
constexpr wchar_t kUnknownDouble = L'\x3013';  // 〓

// A colour of the model as the console's colour bits.
WORD ConsoleColour(Colour colour, WORD normal) {
  if (colour == Colour::kNormal) return normal;
  return kConsoleColour[static_cast<int>(colour) - 1];
}

COORD At(int left, int top, int row, int col) {
  return {static_cast<SHORT>(left + col - 1), static_cast<SHORT>(top + row - 1)};
}

}  // namespace

std::uint16_t ConsoleAttributes(Attributes a) {
  WORD attributes = static_cast<WORD>(ConsoleColour(a.foreground, kLightGreyOnBlack) |
                                      ConsoleColour(a.background, 0) << kBackgroundShift);
  if (a.bold) attributes |= FOREGROUND_INTENSITY;
  if (a.underline) attributes |= COMMON_LVB_UNDERSCORE;
  if (a.blink) attributes |= kBlinkStandIn;
  return attributes;
}

CellsSide::CellsSide(void* out, WindowsModes* modes) : out_(out), modes_(modes) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  have_looks_ = GetConsoleScreenBufferInfo(out_, &info) != 0;
  own_attributes_ = have_looks_ ? info.wAttributes : kLightGreyOnBlack;
  CONSOLE_CURSOR_INFO cursor;
  if (GetConsoleCursorInfo(out_, &cursor)) {
    own_cursor_visible_ = cursor.bVisible != 0;
    own_cursor_size_ = cursor.dwSize;
  }
}

// The window's top-left is where the screen goes: the buffer may be larger than the
// window, and scrolled.
void CellsSide::Show(const ScreenModel& screen) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out_, &info)) return;
  const int left = info.srWindow.Left;
  const int top = info.srWindow.Top;
  // The bells rung before the clear sound with the screen they rang on, the others
  // with the new one.
  Ring(screen.bells_before_clear());
  // Before the first clear the console still shows what others drew.
  if (screen.cleared()) {
    DrawCells(screen, whole_ || screen.cleared_since_shown(), left, top);
    ShowCursor(screen, left, top);
    HandWayOut();
    whole_ = false;
  }
  Ring(screen.bells() - screen.bells_before_clear());
}

// Processed output sounds a BEL and moves nothing.
void CellsSide::Ring(int bells) {
  for (int bell = 0; bell < bells; ++bell) {
    DWORD written = 0;
    WriteConsoleW(out_, L"\a", 1, &written, nullptr);
  }
}

// The rows that changed since the last show are written, all of them from the
// first to the last that differs from what the console has.
void CellsSide::DrawCells(const ScreenModel& screen, bool whole, int left, int top) {
  whole = whole || !drawn_ || left != shown_left_ || top != shown_top_;
  int first = 0;
  int last = 0;
  for (int row = 1; row <= kRows; ++row) {
    if (!whole && !screen.RowChanged(row)) continue;
    bool changed = whole;
    for (int col = 1; col <= kCols; ++col) {
      Cell& shown = shown_[static_cast<std::size_t>((row - 1) * kCols + col - 1)];
      const Cell cell = CellFor(screen.At(row, col));
      changed = changed || cell != shown;
      shown = cell;
    }
    if (!changed) continue;
    if (first == 0) first = row;
    last = row;
  }
  if (first != 0) WriteRows(shown_, first, last, left, top);
  drawn_ = true;
  shown_left_ = left;
  shown_top_ = top;
}

// Cleared cells are light grey on black, as the clears of every other console are.
CellsSide::Cell CellsSide::CellFor(const ScreenModel::Cell& cell) {
  using Part = ScreenModel::Part;
  if (cell.part == Part::kEmpty) return {L' ', kLightGreyOnBlack};
  const WORD attributes = ConsoleAttributes(cell.attributes);
  switch (cell.part) {
    case Part::kLeft:
      return {CharacterFor(cell.code), static_cast<WORD>(attributes | COMMON_LVB_LEADING_BYTE)};
    case Part::kRight:
      return {CharacterFor(cell.code), static_cast<WORD>(attributes | COMMON_LVB_TRAILING_BYTE)};
    case Part::kLoneLeft:
    case Part::kLoneRight: {
      const char stand_in = StandInFor(cell.code);
      return {stand_in != 0 ? static_cast<wchar_t>(stand_in) : L' ', attributes};
    }
    default:
      return {CharacterFor(cell.code), attributes};
  }
}

// A control byte never gets here as a character the console could act on: the
// cell API shows every code as a glyph, and codes below the space are "?".
wchar_t CellsSide::CharacterFor(std::uint16_t code) {
  const auto found = characters_.find(code);
  if (found != characters_.end()) return found->second;
  const std::uint16_t drawn = CodeToDraw(code);
  const bool pair = drawn > 0xFF;
  const char bytes[2] = {static_cast<char>(pair ? drawn >> 8 : drawn), static_cast<char>(drawn & 0xFF)};
  wchar_t wide[2] = {};
  const int got = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, pair ? bytes : bytes + 1, pair ? 2 : 1, wide, 2);
  wchar_t character = pair ? kUnknownDouble : kUnknownSingle;
  if (got == 1 && wide[0] >= L' ' && wide[0] != L'\x7f') character = wide[0];
  characters_.emplace(code, character);
  return character;
}

void CellsSide::WriteRows(const Cells& cells, int first, int last, int left, int top) {
  static_assert(sizeof(CHAR_INFO) == 4);
  std::array<CHAR_INFO, kRows * kCols> buffer;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    buffer[i].Char.UnicodeChar = cells[i].ch;
    buffer[i].Attributes = cells[i].attributes;
  }
  const COORD from = At(left, top, first, 1);
  const COORD to = At(left, top, last, kCols);
  SMALL_RECT region{from.X, from.Y, to.X, to.Y};
  WriteConsoleOutputW(out_, buffer.data(), COORD{kCols, kRows}, COORD{0, static_cast<SHORT>(first - 1)}, &region);
}

void CellsSide::ShowCursor(const ScreenModel& screen, int left, int top) {
  const int hidden = screen.cursor_hidden() ? 1 : 0;
  if (hidden != cursor_hidden_) {
    const CONSOLE_CURSOR_INFO cursor{own_cursor_size_, hidden == 0};
    SetConsoleCursorInfo(out_, &cursor);
    cursor_hidden_ = hidden;
  }
  // Past the last column (autowrap off) the cursor stays in it.
  const CellPos at = screen.cursor();
  SetConsoleCursorPosition(out_, At(left, top, std::clamp(at.row, 1, kRows), std::clamp(at.col, 1, kCols)));
}

void CellsSide::KeepWayOut(const WayOut& plan) {
  plan_ = plan;
  HandWayOut();
}

// As the way out with escape sequences: the console's own colours and cursor back,
// the cursor at column 1 of the line below everything drawn (scrolling if that was
// the last) unless the plan keeps it, and the console's colours for the rest of the
// window below it. Nothing of it moves or clears while nothing of the program's is
// on the console.
void CellsSide::HandWayOut() {
  CellsWayOut way_out;
  way_out.colours = have_looks_;
  way_out.attributes = own_attributes_;
  way_out.cursor_back = cursor_hidden_ >= 0;
  way_out.cursor_visible = own_cursor_visible_;
  way_out.cursor_size = own_cursor_size_;
  if (drawn_) {
    way_out.move = plan_.cursor != WayOut::Cursor::kStays;
    const COORD at = At(shown_left_, shown_top_, std::max(plan_.row, 1), 1);
    way_out.x = at.X;
    way_out.y = at.Y;
    way_out.below = plan_.cursor == WayOut::Cursor::kBelowRow;
    way_out.fill_rest = plan_.drawn_on;
  }
  if (modes_ == nullptr || handed_ == way_out) return;
  modes_->KeepCellsWayOut(way_out);
  handed_ = way_out;
}

}  // namespace terminal
