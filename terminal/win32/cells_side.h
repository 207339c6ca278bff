// The output side for a Windows console that takes no escape sequences (the legacy
// console, which would show them raw): the screen model drawn through the console's
// cell API, the 80 by 25 cells as characters with attributes at the top left of the
// console window, the cursor put where the model has it, the bell sounded through
// the console. The way out is rendered as console calls, kept by WindowsModes.
//
// - Characters: CP932 to UTF-16 as the console shows them (the frame pieces as
//   full-width － ｜); a double-width character fills two cells, the first marked
//   as its leading half and the second as its trailing half, as the console itself
//   reports such a character; a lone half is its narrow stand-in, or a blank.
// - Attributes, as the model decoded them: the normal text is light grey on black;
//   the eight colours, intensity as the bright foreground, the underline, and blink
//   (which the console cannot do) as a bright background. Reverse the console
//   cannot show either, and the old console's screens never ask for it.
// - Only the rows that changed are written, unless the whole screen is asked for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "terminal/output_side.h"
#include "terminal/screen_model.h"
#include "terminal/win32/windows_modes.h"

namespace terminal {

// The console attributes (a WORD of wincon.h) for a cell's attributes.
std::uint16_t ConsoleAttributes(Attributes attributes);

class CellsSide : public OutputSide {
 public:
  // out is the console screen buffer's HANDLE. Its colours and cursor shape as
  // they are now are the ones given back on the way out. `modes`, the owner of the
  // console's modes, keeps the way out for every end (none: nobody keeps it).
  CellsSide(void* out, WindowsModes* modes);

  void Show(const ScreenModel& screen) override;
  void Forget() override { whole_ = true; }
  void KeepWayOut(const WayOut& plan) override;

 private:
  struct Cell {
    wchar_t ch = L' ';
    std::uint16_t attributes = 0;
    bool operator==(const Cell&) const = default;
  };
  using Cells = std::array<Cell, ScreenModel::kRows * ScreenModel::kCols>;

  void Ring(int bells);
  void DrawCells(const ScreenModel& screen, bool whole, int left, int top);
  Cell CellFor(const ScreenModel::Cell& cell);
  wchar_t CharacterFor(std::uint16_t code);
  void WriteRows(const Cells& cells, int first, int last, int left, int top);
  void ShowCursor(const ScreenModel& screen, int left, int top);
  // The kept plan in console calls, for the window where the screen now is.
  void HandWayOut();

  void* out_;
  WindowsModes* modes_;
  Cells shown_{};
  bool drawn_ = false;  // shown_ is on the console, at shown_left_/shown_top_
  int shown_left_ = 0;
  int shown_top_ = 0;
  bool have_looks_ = false;
  std::uint16_t own_attributes_ = 0;  // the console's colours before the first draw
  bool own_cursor_visible_ = true;
  unsigned own_cursor_size_ = 25;
  int cursor_hidden_ = -1;  // as last set: 0 shown, 1 hidden, -1 not set yet
  bool whole_ = true;  // the next draw writes every row
  WayOut plan_;
  std::optional<CellsWayOut> handed_;  // what `modes` keeps
  std::unordered_map<std::uint16_t, wchar_t> characters_;
};

}  // namespace terminal
