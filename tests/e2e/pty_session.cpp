#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "terminal/utf8.h"

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';

std::optional<int> PaletteIndex(const VTermColor& colour, bool is_fg) {
  if (is_fg ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return std::nullopt;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -1;  // an RGB colour: the program never selects one
}

// The environment of a user in a UTF-8 terminal, whatever the test runner has:
// the terminal is libvterm, not a tmux or GNU screen the runner may sit in.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    if (name == "LANG" || name == "LC_ALL" || name == "LC_CTYPE" || name == "TERM" || name == "LINES" ||
        name == "COLUMNS" || name == "TMUX" || name == "STY") {
      continue;
    }
    env.emplace_back(entry);
  }
  env.emplace_back("LANG=C.UTF-8");
  env.emplace_back("TERM=xterm-256color");
  return env;
}

// How many bytes at the end of `bytes` begin a UTF-8 character without finishing it.
std::size_t IncompleteUtf8Tail(std::string_view bytes) {
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto b = static_cast<std::uint8_t>(bytes[bytes.size() - back]);
    if (terminal::IsUtf8Continuation(b)) continue;  // look further back
    const std::size_t length = terminal::Utf8SequenceLength(b);
    return length > back ? back : 0;
  }
  return 0;
}

[[noreturn]] void Fail(const char* what) { throw std::runtime_error(std::string(what) + ": " + std::strerror(errno)); }

}  // namespace

// The parent of kJobControl and kNoControllingTerminal, in the forked child
// (async-signal-safe calls only): the program in a process group of its own, the
// terminal's foreground group, or in a session of its own; its end passed on as
// this process's own. Its pid goes to the test through `report`.
[[noreturn]] void RunAsJob(char* const* argv, char* const* envp, int report, bool own_session) {
  const pid_t program = fork();
  if (program == 0) {
    if (own_session) {
      setsid();
    } else {
      setpgid(0, 0);
      sigset_t ttou, previous;
      sigemptyset(&ttou);
      sigaddset(&ttou, SIGTTOU);
      sigprocmask(SIG_BLOCK, &ttou, &previous);  // a group taking the terminal is not yet its foreground
      tcsetpgrp(STDIN_FILENO, getpid());
      sigprocmask(SIG_SETMASK, &previous, nullptr);
    }
    execve(argv[0], argv, envp);
    _exit(127);
  }
  if (program < 0) _exit(126);
  if (own_session) {
    signal(SIGINT, SIG_IGN);  // the terminal's keys are the program's, not this waiting parent's
  } else {
    setpgid(program, program);
  }
  ssize_t ignored = write(report, &program, sizeof program);
  (void)ignored;
  close(report);
  int status = 0;
  while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  signal(WTERMSIG(status), SIG_DFL);
  kill(getpid(), WTERMSIG(status));
  _exit(126);
}

PtySession::PtySession(InputKind input, std::vector<std::string> command, TerminalSize size) : size_(size) {
  if (command.empty()) throw std::invalid_argument("PtySession needs a command");
  signal(SIGPIPE, SIG_IGN);  // keys sent to a program that has ended fail as a write, not as a signal
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.cols);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &window) != 0) Fail("openpty");
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Read before the program starts, so there is no race with its switch to raw mode.
  if (tcgetattr(master_, &modes_before_) != 0) Fail("tcgetattr");

  int pipe_fds[2] = {-1, -1};
  if (input == InputKind::kPipe && pipe2(pipe_fds, O_CLOEXEC) != 0) Fail("pipe2");
  int report_fds[2] = {-1, -1};
  const bool as_job = input == InputKind::kJobControl || input == InputKind::kNoControllingTerminal;
  if (as_job && pipe2(report_fds, O_CLOEXEC) != 0) Fail("pipe2");

  // Everything the child needs is built before the fork: it only calls
  // async-signal-safe functions afterwards.
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    if (login_tty(slave) != 0) _exit(126);
    signal(SIGPIPE, SIG_DFL);  // as a user's shell has it: the harness's own choice is not passed on
    if (pipe_fds[0] >= 0) dup2(pipe_fds[0], STDIN_FILENO);
    if (input == InputKind::kNonBlockingTerminal) fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    if (as_job) RunAsJob(argv.data(), envp.data(), report_fds[1], input == InputKind::kNoControllingTerminal);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(slave);
  program_pid_ = pid_;
  if (report_fds[0] >= 0) {
    close(report_fds[1]);
    pollfd ready{report_fds[0], POLLIN, 0};
    pid_t program = -1;
    if (poll(&ready, 1, 5000) <= 0 || read(report_fds[0], &program, sizeof program) != sizeof program) {
      close(report_fds[0]);
      throw std::runtime_error("kJobControl: the program's pid never came");
    }
    close(report_fds[0]);
    program_pid_ = program;
  }
  if (pipe_fds[0] >= 0) {
    close(pipe_fds[0]);
    input_pipe_ = pipe_fds[1];
  }

  vt_ = vterm_new(size.rows, size.cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &PtySession::OnTerminalReply, this);
  screen_ = vterm_obtain_screen(vt_);
  state_ = vterm_obtain_state(vt_);
  vterm_screen_reset(screen_, 1);
  static const VTermScreenCallbacks kCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = nullptr,
      .bell = &PtySession::OnBell,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
}

PtySession::~PtySession() {
  if (pid_ > 0 && !status_) {
    if (program_pid_ != pid_) kill(program_pid_, SIGKILL);
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (input_pipe_ >= 0) close(input_pipe_);
  LetGoOfProgramSide();
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

int PtySession::OnBell(void* user) {
  ++static_cast<PtySession*>(user)->bells_;
  return 1;
}

// Replies of the terminal (cursor reports and the like) go back as a terminal would send them.
void PtySession::OnTerminalReply(const char* bytes, std::size_t len, void* user) {
  auto* self = static_cast<PtySession*>(user);
  if (self->master_ >= 0 && !self->master_closed_) {
    ssize_t ignored = write(self->master_, bytes, len);
    (void)ignored;
  }
}

void PtySession::SendKeys(std::string_view bytes) {
  const int fd = input_pipe_ >= 0 ? input_pipe_ : master_;
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) Fail("writing keys");
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

std::size_t PtySession::SendWhatFits(std::string_view bytes) {
  const int fd = input_pipe_ >= 0 ? input_pipe_ : master_;
  if (fd < 0) return 0;
  const std::size_t size = bytes.size();
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  fcntl(fd, F_SETFL, flags);
  return size - bytes.size();
}

void PtySession::CloseInput() {
  if (input_pipe_ < 0) throw std::logic_error("CloseInput needs a session started with InputKind::kPipe");
  close(input_pipe_);
  input_pipe_ = -1;
}

void PtySession::Signal(int sig) {
  if (program_pid_ > 0 && !status_) kill(program_pid_, sig);
}

void PtySession::Resize(TerminalSize size) {
  while (FeedPiece()) {
  }  // what came before the change was drawn at the old size
  size_ = size;
  vterm_set_size(vt_, size.rows, size.cols);
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.cols);
  if (master_ >= 0 && ioctl(master_, TIOCSWINSZ, &window) != 0) Fail("TIOCSWINSZ");
}

void PtySession::ReportSize(TerminalSize size) {
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.rows);
  window.ws_col = static_cast<unsigned short>(size.cols);
  if (master_ >= 0 && ioctl(master_, TIOCSWINSZ, &window) != 0) Fail("TIOCSWINSZ");
}

void PtySession::HangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  master_closed_ = true;
  unfed_.clear();
}

bool PtySession::ReadMore(Millis wait) {
  if (master_closed_) return false;
  pollfd ready{master_, POLLIN, 0};
  const int n = poll(&ready, 1, static_cast<int>(wait.count()));
  if (n <= 0) return true;
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got > 0) {
    unfed_.append(buffer, static_cast<std::size_t>(got));
  } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
    master_closed_ = true;  // EIO: the program and everything it started are gone
  }
  return !master_closed_;
}

// Pieces end before each ESC and each bell, so a predicate can see the screen
// between two sequences that arrived in one write.
bool PtySession::FeedPiece() {
  if (unfed_.empty()) return false;
  std::size_t end = 1;
  while (end < unfed_.size() && unfed_[end] != kEsc && unfed_[end] != kBel) ++end;
  // libvterm 0.1.4 garbles a character whose bytes are split over two writes when
  // other text comes before it in the first one; a read can end anywhere, so a
  // cut-off character waits for the rest of its bytes.
  if (end == unfed_.size() && !master_closed_) end -= IncompleteUtf8Tail(std::string_view(unfed_).substr(0, end));
  if (end == 0) return false;
  vterm_input_write(vt_, unfed_.data(), end);
  fed_.append(unfed_, 0, end);
  unfed_.erase(0, end);
  return true;
}

void PtySession::Reap(bool block) {
  if (pid_ <= 0 || status_) return;
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == pid_) status_ = status;
}

bool PtySession::WaitUntil(const std::function<bool()>& done, Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (FeedPiece()) continue;
    if (master_closed_) return false;  // nothing more can come
    const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    ReadMore(std::min(left, Millis(50)));
  }
}

void PtySession::Settle(Millis period) {
  const auto deadline = Clock::now() + period;
  for (;;) {
    while (FeedPiece()) {
    }
    const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
    if (left.count() <= 0 || master_closed_) return;
    ReadMore(std::min(left, Millis(50)));
  }
}

int PtySession::OpenProgramSide() const {
  char name[64];
  if (ptsname_r(master_, name, sizeof name) != 0) Fail("ptsname_r");
  const int side = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (side < 0) Fail("opening the program's side of the terminal");
  return side;
}

int PtySession::UnreadOutput() const {
  int unread = 0;
  if (master_closed_ || ioctl(master_, FIONREAD, &unread) != 0) return 0;
  return unread;
}

// Looked at through a descriptor of the test's own.
bool PtySession::ProgramSideTakesOutput() const {
  if (master_closed_) return false;
  const int side = OpenProgramSide();
  pollfd room{side, POLLOUT, 0};
  const int ready = poll(&room, 1, 0);
  close(side);
  return ready == 1;
}

void PtySession::HoldProgramSide() {
  if (program_side_ < 0) program_side_ = OpenProgramSide();
}

std::string PtySession::ReadProgramSide() {
  std::string got;
  char buffer[4096];
  ssize_t n;
  while (program_side_ >= 0 && (n = read(program_side_, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

void PtySession::LetGoOfProgramSide() {
  if (program_side_ >= 0) close(program_side_);
  program_side_ = -1;
}

bool PtySession::WaitEndUnread(Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  for (Reap(false); !status_; Reap(false)) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(Millis(5));
  }
  return true;
}

std::optional<int> PtySession::WaitExit(Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    while (FeedPiece()) {
    }
    Reap(false);
    if (status_ && master_closed_) return status_;
    const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    if (master_closed_) {
      usleep(5000);  // output is over; the exit status is on its way
    } else {
      ReadMore(std::min(left, Millis(50)));
    }
  }
}

std::optional<int> PtySession::WaitExitLagging(Millis timeout, Millis gap) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    while (FeedPiece()) {
    }
    Reap(false);
    if (status_ && master_closed_) return status_;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(gap);
    if (master_closed_) continue;
    ReadMore(Millis(0));
  }
}

CellInfo PtySession::Cell(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  CellInfo info;
  if (cell.chars[0] == static_cast<std::uint32_t>(-1)) {
    info.second_half = true;
  } else if (cell.chars[0] == 0) {
    info.text = " ";
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) terminal::AppendUtf8(cell.chars[i], info.text);
  }
  info.width = cell.width;
  info.fg = PaletteIndex(cell.fg, true);
  info.bg = PaletteIndex(cell.bg, false);
  info.underline = cell.attrs.underline != 0;
  info.blink = cell.attrs.blink != 0;
  return info;
}

std::string PtySession::TextAt(int row, int col, int ncols) const {
  std::string text;
  for (int c = col; c < col + ncols && c <= size_.cols; ++c) text += Cell(row, c).text;
  return text;
}

CursorPos PtySession::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return {pos.row + 1, pos.col + 1};
}

std::string PtySession::ScreenDump() const {
  std::string dump = "screen (cursor " + std::to_string(Cursor().row) + "," + std::to_string(Cursor().col) +
                     ", bells " + std::to_string(bells_) + "):\n";
  for (int row = 1; row <= size_.rows; ++row) {
    std::string line = RowText(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    dump += (row < 10 ? " " : "") + std::to_string(row) + "|" + line + "\n";
  }
  return dump;
}

std::string_view PtySession::OutputSince(std::size_t mark) const {
  return std::string_view(fed_).substr(std::min(mark, fed_.size()));
}

void PtySession::FeedTerminal(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

termios PtySession::ModesNow() const {
  termios now{};
  if (tcgetattr(master_, &now) != 0) Fail("tcgetattr");
  return now;
}

bool ExitedWith(std::optional<int> status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

std::string DescribeStatus(std::optional<int> status) {
  if (!status) return "still running after the timeout";
  if (WIFEXITED(*status)) return "exit status " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return std::string("killed by signal ") + strsignal(WTERMSIG(*status));
  return "wait status " + std::to_string(*status);
}

}  // namespace e2e
