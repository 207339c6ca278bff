// The real soramine binary in an 80x25 pseudo-terminal, its output read back
// through libvterm, so the tests see the cells a user would see.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace e2e {

using Millis = std::chrono::milliseconds;

// One screen cell as the tests compare it. Colours are the indexed palette number
// (SGR 30-37 / 40-47 give 0-7), or nullopt for the terminal's default colour.
struct CellInfo {
  std::string text;  // UTF-8 of the cell; " " for an empty cell
  int width = 1;
  std::optional<int> fg;
  std::optional<int> bg;
  bool underline = false;
  bool blink = false;
  bool second_half = false;  // the right column of a double-width character
};

struct CursorPos {
  int row;
  int col;
  bool operator==(const CursorPos&) const = default;
};

enum class InputKind {
  kTerminal,             // stdin, stdout and stderr are the pseudo-terminal
  kPipe,                 // stdin is a pipe the test writes to and can close; stdout/stderr the terminal
  kNonBlockingTerminal,  // the terminal, left non-blocking (O_NONBLOCK) by a program before
  // The terminal, with the program in a foreground process group of its own under a
  // parent that waits in the session, as a job-control shell runs it: a stop really
  // stops it (the kernel ignores a stop of a session leader's orphaned group).
  kJobControl,
  // The terminal's descriptors, but in a session of its own with no controlling
  // terminal (setsid, some service managers): the terminal sends it no signal.
  kNoControllingTerminal,
};

struct TerminalSize {
  int rows;
  int cols;
};

class PtySession {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  // Starts the command (by default soramine, which takes no arguments) with
  // LANG=C.UTF-8, LC_ALL and LC_CTYPE unset and TERM=xterm-256color; the rest of
  // the environment is passed on.
  explicit PtySession(InputKind input = InputKind::kTerminal,
                      std::vector<std::string> command = {SORAMINE_BINARY},
                      TerminalSize size = {kRows, kCols});
  // Kills the program if it still runs; no test can leave one behind.
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Keys as the user types them (UTF-8 bytes; "\r" is Enter, "\x03" Ctrl-C).
  void SendKeys(std::string_view bytes);
  // The same without waiting: how many of the bytes the terminal took at once (its
  // queues may be full, or it is gone). For pastes and floods, which must not hold
  // the test up when the program stops reading.
  std::size_t SendWhatFits(std::string_view bytes);
  // End of input: closes the stdin pipe (kPipe only).
  void CloseInput();
  // Sends a signal to the program itself (not to a parent kJobControl put in between).
  void Signal(int sig);
  pid_t ProgramPid() const { return program_pid_; }
  // The window changes size: the terminal's cells and the program's terminal both.
  void Resize(TerminalSize size);
  // The program's terminal reports this size, the cells stay as they are (a serial
  // console or a container reports 0 x 0).
  void ReportSize(TerminalSize size);
  int rows() const { return size_.rows; }
  int cols() const { return size_.cols; }
  // The terminal goes away (a closed terminal window, a dropped connection): the
  // master side is closed, and nothing more can be read from the screen.
  void HangUp();

  // Feeds the program's output to the terminal until `done` holds (checked after
  // every control sequence or bell, so short-lived states are seen too). False on
  // timeout, or once the program has ended with `done` still false.
  bool WaitUntil(const std::function<bool()>& done, Millis timeout);
  // Reads output for the whole period; for checking that something does not happen.
  void Settle(Millis period);
  // Bytes of output the terminal's own buffer holds unread (at most kBufferHolds:
  // the line discipline's 4 KB, less one byte).
  static constexpr int kBufferHolds = 4095;
  int UnreadOutput() const;
  // Whether a write on the program's side would go through now, as its poll sees it
  // (a write of the program that is under way holds that side too).
  bool ProgramSideTakesOutput() const;
  // Waits for the program to end without reading any of its output, as a terminal
  // that takes none; false on timeout.
  bool WaitEndUnread(Millis timeout);
  // The program's side of the terminal held open by the test as well, as the
  // shell that started the program holds it: after the program's end the terminal
  // still takes keys, read in its own modes. Let go, the program's end shows as
  // the end of output again (WaitExit needs that).
  void HoldProgramSide();
  // What the held side can read now, as the shell would read it.
  std::string ReadProgramSide();
  void LetGoOfProgramSide();
  // Waits for the program to end, feeding all its output; the raw wait status, or
  // nullopt on timeout.
  std::optional<int> WaitExit(Millis timeout);
  // The same with a terminal that lags behind: one read of output per `gap`.
  std::optional<int> WaitExitLagging(Millis timeout, Millis gap);
  bool Running() const { return !status_.has_value(); }

  // Cells, 1-based. TextAt covers `ncols` columns and leaves out the right halves of
  // double-width characters.
  std::string TextAt(int row, int col, int ncols) const;
  std::string RowText(int row) const { return TextAt(row, 1, size_.cols); }
  CellInfo Cell(int row, int col) const;
  CursorPos Cursor() const;
  int BellCount() const { return bells_; }
  std::string ScreenDump() const;

  // Everything the terminal has received from the program so far.
  const std::string& Output() const { return fed_; }
  std::string_view OutputSince(std::size_t mark) const;

  // Writes bytes to the emulated terminal as if the program had: probes what state
  // the program left the terminal in after it ended.
  void FeedTerminal(std::string_view bytes);

  const termios& ModesBefore() const { return modes_before_; }
  termios ModesNow() const;

 private:
  static int OnBell(void* user);
  static void OnTerminalReply(const char* bytes, std::size_t len, void* user);
  bool ReadMore(Millis wait);  // false once the terminal side is closed
  bool FeedPiece();            // one piece of unread output; false if none
  void Reap(bool block);
  int OpenProgramSide() const;

  pid_t pid_ = -1;          // the child the test waits for
  pid_t program_pid_ = -1;  // the program: the same, or kJobControl's grandchild
  TerminalSize size_;
  int master_ = -1;
  int input_pipe_ = -1;
  int program_side_ = -1;  // see HoldProgramSide
  bool master_closed_ = false;  // every slave side is gone: no more output
  std::optional<int> status_;
  termios modes_before_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  int bells_ = 0;
  std::string unfed_;
  std::string fed_;
};

// Exit status helpers for the raw wait status.
bool ExitedWith(std::optional<int> status, int code);
std::string DescribeStatus(std::optional<int> status);

}  // namespace e2e
