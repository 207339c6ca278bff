// The Windows console that takes no escape sequences (the legacy console, which
// would show them raw) drawn from the screen model through the console's cell API:
// the 80 by 25 cells as characters with attributes at the top left of the console
// window, the cursor put where the model has it, the bell sounded through the
// console. It stands where the terminal encoder stands for every other console.
//
// - Characters: CP932 to UTF-16 as the console shows them (the frame pieces as
//   full-width － ｜); a double-width character fills two cells, the first marked
//   as its leading half and the second as its trailing half, as the console itself
//   reports such a character; a lone half is its narrow stand-in, or a blank.
// - Attributes: every selection starts from light grey on black; 30-37 and 40-47
//   are the eight colours, 1 the bright foreground, 4 the underline, and 5 (blink,
//   which the console cannot do) a bright background.
// - Only the rows that changed are written, unless the whole screen is asked for.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "terminal/gathered_output.h"
#include "terminal/screen_model.h"
#include "terminal/win32/console_modes.h"

namespace terminal {

// The console attributes (a WORD of wincon.h) for the parameters of a selection.
std::uint16_t ConsoleAttributes(std::string_view sgr_params);

class ConsoleCells {
 public:
  // out is the console screen buffer's HANDLE. Its colours and cursor shape as
  // they are now are the ones given back on the way out.
  // `modes`, when given, learns after every draw where a break leaves the cursor.
  ConsoleCells(void* out, ConsoleModes* modes);

  void Draw(const ScreenModel& screen, CellsDraw what);

 private:
  struct Cell {
    wchar_t ch = L' ';
    std::uint16_t attributes = 0;
    bool operator==(const Cell&) const = default;
  };
  using Cells = std::array<Cell, ScreenModel::kRows * ScreenModel::kCols>;

  void DrawCells(const ScreenModel& screen, bool whole, int left, int top);
  void Fill(const ScreenModel& screen, Cells& cells);
  Cell CellFor(const ScreenModel& screen, const ScreenModel::Cell& cell);
  wchar_t CharacterFor(std::uint16_t code);
  void WriteRows(const Cells& cells, int first, int last, int left, int top);
  void ShowCursor(const ScreenModel& screen, int left, int top);
  void Leave(const ScreenModel& screen, CellsDraw what, int left, int top);

  void TellWayOut(const ScreenModel& screen, int left, int top);

  void* out_;
  ConsoleModes* modes_;
  Cells shown_{};
  bool drawn_ = false;  // shown_ is on the console, at shown_left_/shown_top_
  int shown_left_ = 0;
  int shown_top_ = 0;
  bool have_looks_ = false;
  std::uint16_t own_attributes_ = 0;  // the console's colours before the first draw
  bool own_cursor_visible_ = true;
  unsigned own_cursor_size_ = 25;
  int cursor_hidden_ = -1;  // as last set: 0 shown, 1 hidden, -1 not set yet
  std::unordered_map<std::uint16_t, wchar_t> characters_;
};

}  // namespace terminal
