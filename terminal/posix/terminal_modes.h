// The one owner of the terminal's modes. It puts the keyboard into raw mode (one
// byte per read, no echo, no line editing, Enter read as 13) and gives the saved
// modes back on every way out: destruction, Ctrl-C, SIGTERM, SIGHUP, SIGQUIT.
#pragma once

#include <string_view>

namespace terminal {

class TerminalModes {
 public:
  // Saves the modes of in_fd (when it is a terminal), switches to raw mode and
  // installs the signal handlers; out_fd receives the restore bytes on the way out.
  TerminalModes(int in_fd, int out_fd);
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // Bytes that undo what the output changed in the terminal (see
  // OutputTranslator::RestoreSequence), written on an abrupt way out.
  void SetRestoreBytes(std::string_view bytes);

  // Gives the saved modes back now; safe to call more than once.
  void Restore();
};

}  // namespace terminal
