// The one owner of the terminal and of the signals that concern it. It puts the
// keyboard into raw mode (one byte per read, no echo, no line editing, Enter read
// as 13) and gives the terminal back on every way out: the exit bytes, the saved
// modes, and unread typed input discarded so that it never reaches the next
// program (a pipe's input is left alone).
//
// Its handlers for the signals the program lives through only record: an end
// request (Ctrl-C, SIGTERM, SIGHUP and every other signal whose default ends the
// program), a stop (Ctrl-Z, SIGTSTP), a continue and a resize. They wake the
// program through a pipe; the program's own flow takes what they recorded and
// acts. A crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL and the like, or an
// uncaught exception) cannot wait for the flow: its handler gives the terminal
// back with async-signal-safe calls only and dies by the same signal.
//
// A program that is not in the terminal's foreground process group (started with
// `&`, continued with `bg`) neither writes to the terminal nor changes its modes:
// it stops until it is brought to the foreground.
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
  // Whether taking the terminal switches off the reports an earlier program may
  // have left on: not for a terminal that can't place text, which gets no escape
  // sequence at all.
  enum class Reports { kSwitchedOff, kLeftAlone };

  // Saves the modes of in_fd (when it is a terminal), installs the signal
  // handlers and takes the terminal when the program is in its foreground;
  // out_fd receives the exit bytes on the way out.
  TerminalModes(int in_fd, int out_fd, Reports reports = Reports::kSwitchedOff);
  // Gives the terminal back, if that has not happened yet.
  ~TerminalModes();
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  // The bytes that give the screen back (EscapeSide::ExitBytes), kept where
  // every way out finds them, a crash's handler included. Longer ones than a way
  // out can take (kExitBytesMost) are refused with std::length_error.
  void KeepExitBytes(std::string_view bytes);

  // What the handlers recorded since the last call.
  RecordedSignals TakeSignals();
  // An ending signal, or a stop, recorded and not yet taken.
  int PendingEndSignal() const;
  bool PendingStop() const;
  // A continue recorded and not yet taken: the terminal may have changed hands.
  bool PendingContinue() const;
  // Readable once a signal has been recorded; Drain empties it.
  int wake_fd() const;
  void DrainWake();

  // Whether both descriptors may be used now: neither is a terminal whose
  // foreground process group is another one.
  bool InForeground() const;
  // With no controlling terminal the terminal sends no signal for Ctrl-C and
  // Ctrl-Z: their bytes come as input, and the reader hands them here. Returns
  // how many of the bytes are keys: the rest, from the first such byte on, is
  // let go, as the terminal itself discards input at a signal key.
  std::size_t TakeSignalKeys(std::string_view bytes);

  // Raw mode (again, after a stop: a shell may have set its own modes meanwhile).
  void TakeAgain();
  // The terminal as it was: exit bytes, saved modes, unread input discarded. Only
  // once for each time the terminal was taken, and only in the foreground. Output
  // that stands still for 200 ms is discarded (TCOFLUSH), so that the exit bytes
  // get through; after that they are given up on.
  void GiveBack();
  // Gives the terminal back and stops until the program is continued in the
  // foreground or asked to end. Where no stop can happen (no job control) it
  // returns at once.
  void StopUntilForeground();
  // Gives the terminal back for good and ends: status 0 for a break request,
  // death by the signal itself for the others.
  [[noreturn]] void EndBy(int sig);
};

}  // namespace terminal
