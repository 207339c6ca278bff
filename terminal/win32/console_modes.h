// The one owner of the Windows console's modes, the counterpart of TerminalModes.
// It turns on virtual-terminal processing for output and input, sets the output
// code page to UTF-8, turns off echo and line input (one key per read), and gives
// all of it back on every way out: destruction, Ctrl-C, Ctrl-Break and the console
// being closed (a console control handler). Unread typed keys are discarded then,
// so that they never reach the shell (a pipe's input is left alone).
//
// Why UTF-8 and not 932: the screens' Shift_JIS stream then goes through the same
// OutputTranslator as on a POSIX UTF-8 terminal, byte for byte, and so keeps its
// two-column slot for ambiguous-width characters (☆ ○ ※ →). Windows Terminal, and
// conhost with most fonts, draw those one column wide; with code page 932 the
// console would get the bare character and the frames and columns would shift.
#pragma once

#include <string_view>

namespace terminal {

class ConsoleModes {
 public:
  // in/out are the standard handles (HANDLE); either may be a pipe or a file, whose
  // modes are left alone.
  ConsoleModes(void* in, void* out);
  ~ConsoleModes();
  ConsoleModes(const ConsoleModes&) = delete;
  ConsoleModes& operator=(const ConsoleModes&) = delete;

  // The bytes that give the screen back (GatheredOutput::ExitBytes), written
  // before the modes are given back on every way out.
  void KeepExitBytes(std::string_view bytes);

  // Gives the exit bytes, the saved modes and the code page back now; only the
  // first call does anything.
  void GiveBack();
};

}  // namespace terminal
