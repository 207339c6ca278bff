#include "terminal/posix/terminal_modes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace terminal {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// On the way out a terminal that takes no output must not hold the program.
constexpr int kLeaveWriteMs = 200;

// What the handlers record: lock-free atomics, which a handler may touch.
struct Recorded {
  std::atomic<int> end_signal{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> continued{false};
  std::atomic<bool> resized{false};
  int wake_read = -1;
  int wake_write = -1;
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
Recorded g_recorded;

struct Saved {
  termios modes{};
  bool have_modes = false;
  int in_fd = -1;
  int out_fd = -1;
  char restore_bytes[64] = {};
  std::size_t restore_length = 0;
};
Saved g_saved;

void Record(int sig) {
  const int saved_errno = errno;
  switch (sig) {
    case SIGTSTP: g_recorded.stop = true; break;
    case SIGCONT: g_recorded.continued = true; break;
    case SIGWINCH: g_recorded.resized = true; break;
    default: g_recorded.end_signal = sig; break;
  }
  if (g_recorded.wake_write >= 0) {
    const char wake = 0;
    ssize_t ignored = write(g_recorded.wake_write, &wake, 1);  // a full pipe already wakes
    (void)ignored;
  }
  errno = saved_errno;
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked write gives EINTR and the caller looks
  sigaction(sig, &action, nullptr);
}

void ApplyRawMode() {
  termios raw = g_saved.modes;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // Ctrl-C stays a break request; Ctrl-\ and Ctrl-Z become plain keys, so neither a
  // core dump nor a stop can leave the terminal raw.
  raw.c_lflag |= ISIG;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(g_saved.in_fd, TCSANOW, &raw);
}

void WriteLeaveBytes() {
  std::string_view bytes(g_saved.restore_bytes, g_saved.restore_length);
  while (!bytes.empty()) {
    pollfd ready{g_saved.out_fd, POLLOUT, 0};
    if (poll(&ready, 1, kLeaveWriteMs) <= 0) return;
    const ssize_t put = write(g_saved.out_fd, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put == 0 || (errno != EINTR && errno != EAGAIN)) {
      return;
    }
  }
}

}  // namespace

TerminalModes::TerminalModes(int in_fd, int out_fd) {
  g_saved.in_fd = in_fd;
  g_saved.out_fd = out_fd;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_recorded.wake_read = wake[0];
    g_recorded.wake_write = wake[1];
  }
  signal(SIGPIPE, SIG_IGN);  // a closed output shows as a failed write, handled by the caller
  for (int sig : kEndingSignals) Install(sig, Record);
  for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) Install(sig, Record);
  if (isatty(in_fd) && tcgetattr(in_fd, &g_saved.modes) == 0) {
    g_saved.have_modes = true;
    ApplyRawMode();
  }
}

TerminalModes::~TerminalModes() { Restore(); }

void TerminalModes::SetRestoreBytes(std::string_view bytes) {
  g_saved.restore_length = std::min(bytes.size(), sizeof g_saved.restore_bytes);
  std::memcpy(g_saved.restore_bytes, bytes.data(), g_saved.restore_length);
}

RecordedSignals TerminalModes::TakeSignals() {
  RecordedSignals taken;
  taken.end_signal = g_recorded.end_signal.exchange(0);
  taken.stop = g_recorded.stop.exchange(false);
  taken.continued = g_recorded.continued.exchange(false);
  taken.resized = g_recorded.resized.exchange(false);
  return taken;
}

int TerminalModes::PendingEndSignal() const { return g_recorded.end_signal; }

int TerminalModes::wake_fd() const { return g_recorded.wake_read; }

void TerminalModes::DrainWake() {
  char buffer[64];
  while (g_recorded.wake_read >= 0 && read(g_recorded.wake_read, buffer, sizeof buffer) > 0) {
  }
}

void TerminalModes::GiveBack() {
  WriteLeaveBytes();
  if (!g_saved.have_modes) return;
  tcsetattr(g_saved.in_fd, TCSANOW, &g_saved.modes);
  tcflush(g_saved.in_fd, TCIFLUSH);  // keys typed for this program are not the shell's
}

void TerminalModes::TakeAgain() {
  if (g_saved.have_modes) ApplyRawMode();
}

void TerminalModes::StopUntilContinued() {
  GiveBack();
  // The stop itself, with its default action; continued, the recording goes on.
  Install(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  Install(SIGTSTP, Record);
}

void TerminalModes::EndBy(int sig) {
  Restore();
  if (sig == SIGINT) _exit(0);  // a break request ends the program with status 0
  Install(sig, SIG_DFL);
  raise(sig);
  _exit(128 + sig);
}

void TerminalModes::Restore() {
  GiveBack();
  g_saved.restore_length = 0;
  g_saved.have_modes = false;
}

}  // namespace terminal
