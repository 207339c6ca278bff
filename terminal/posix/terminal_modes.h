// The one owner of the terminal's modes and of the signals that concern it. It puts
// the keyboard into raw mode (one byte per read, no echo, no line editing, Enter
// read as 13) and gives the terminal back on every way out: the leave bytes, the
// saved modes, and unread typed input discarded so that it never reaches the next
// program (a pipe's input is left alone).
//
// Its signal handlers only record: an end request (Ctrl-C, SIGTERM, SIGHUP,
// SIGQUIT), a stop (SIGTSTP), a continue and a resize. They wake the program
// through a pipe; the program's own flow takes what they recorded and acts.
#pragma once

#include <string_view>

namespace terminal {

struct RecordedSignals {
  int end_signal = 0;  // the last ending signal, 0 for none
  bool stop = false;
  bool continued = false;
  bool resized = false;
};

class TerminalModes {
 public:
  // Saves the modes of in_fd (when it is a terminal), switches to raw mode and
  // installs the signal handlers; out_fd receives the leave bytes on the way out.
  TerminalModes(int in_fd, int out_fd);
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // Bytes that give the screen back on a way out (GatheredOutput::LeaveSequence).
  void SetRestoreBytes(std::string_view bytes);

  // What the handlers recorded since the last call.
  RecordedSignals TakeSignals();
  // An ending signal recorded and not yet taken, or 0.
  int PendingEndSignal() const;
  // Readable once a signal has been recorded; Drain empties it.
  int wake_fd() const;
  void DrainWake();

  // The terminal as it was: leave bytes, saved modes, unread input discarded.
  void GiveBack();
  // Raw mode again after a stop (a shell may have set its own modes meanwhile).
  void TakeAgain();
  // Gives the terminal back and stops until continued. A process group with no
  // parent in the session is not stopped by the kernel; then this returns at once.
  void StopUntilContinued();
  // Gives the terminal back for good and ends: status 0 for a break request, the
  // signal itself for the others.
  [[noreturn]] void EndBy(int sig);

  // Gives the terminal back for good now; safe to call more than once.
  void Restore();
};

}  // namespace terminal
