// The one owner of the Windows console's modes, the counterpart of TerminalModes.
// It turns on virtual-terminal processing for output and input, sets the output
// code page to UTF-8, turns off echo and line input (one key per read), and gives
// all of it back on every way out: destruction, Ctrl-C, Ctrl-Break and the console
// being closed (a console control handler). A console that refuses VT processing,
// or accepts it and still prints a probe sequence as text (vt_probe.h), is noted
// as such (escape_sequences). Unread typed keys are discarded then,
// so that they never reach the shell (a pipe's input is left alone).
//
// Why UTF-8 and not 932: the screens' Shift_JIS stream then goes through the same
// escape side as on a POSIX UTF-8 terminal, and so keeps its
// two-column slot for ambiguous-width characters (☆ ○ ※ →). Windows Terminal, and
// conhost with most fonts, draw those one column wide; with code page 932 the
// console would get the bare character and the frames and columns would shift.
// The legacy console, drawn by cells, gets 932: only under a double-byte code page
// does it give a double-width character its two cells.
#pragma once

#include <cstdint>
#include <string_view>

namespace terminal {

// A way out of a console drawn by cells, as console calls (CellsSide renders it
// from the plan): its own colours and cursor back, the cursor to column x of buffer
// line y and then the line below, the rest of the window in its own colours.
struct CellsWayOut {
  bool colours = false;
  std::uint16_t attributes = 0;
  bool cursor_back = false;
  bool cursor_visible = true;
  unsigned cursor_size = 25;
  bool move = false;
  short x = 0;
  short y = 0;
  bool below = false;
  bool fill_rest = false;
  bool operator==(const CellsWayOut&) const = default;
};

class WindowsModes {
 public:
  // in/out are the standard handles (HANDLE); either may be a pipe or a file, whose
  // modes are left alone.
  WindowsModes(void* in, void* out);
  ~WindowsModes();
  WindowsModes(const WindowsModes&) = delete;
  WindowsModes& operator=(const WindowsModes&) = delete;

  // The bytes that give the screen back (EscapeSide::ExitBytes), written
  // before the modes are given back on every way out. Longer ones than a way out
  // can take (kExitBytesMost) are refused with std::length_error.
  void KeepExitBytes(std::string_view bytes);

  // For a console drawn by cells (CellsSide), what the exit bytes do elsewhere,
  // done on every way out.
  void KeepCellsWayOut(const CellsWayOut& way_out);

  // Gives the exit bytes, the saved modes and the code page back now; only the
  // first call does anything.
  void GiveBack();

  // Whether the output takes escape sequences: false for a console that refused
  // virtual-terminal processing (the legacy console) or printed the probe, which
  // is then drawn through the cell API (CellsSide) and gets no exit bytes; its
  // colours and cursor shape come back through the API instead.
  bool escape_sequences() const;
};

}  // namespace terminal
