#include "terminal/posix/terminal_modes.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace terminal {
namespace {

// What the signal handlers need, kept where an async-signal-safe handler can reach it.
struct SavedState {
  termios modes;
  volatile sig_atomic_t have_modes = 0;
  int in_fd = -1;
  int out_fd = -1;
  char restore_bytes[64] = {};
  volatile sig_atomic_t restore_length = 0;
};
SavedState g_saved;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void RestoreNow() {
  if (g_saved.restore_length > 0) {
    ssize_t ignored = write(g_saved.out_fd, g_saved.restore_bytes, static_cast<size_t>(g_saved.restore_length));
    (void)ignored;
  }
  if (g_saved.have_modes) tcsetattr(g_saved.in_fd, TCSANOW, &g_saved.modes);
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

// A break request ends the program with status 0; other ending signals end it
// with the signal itself, after the terminal is given back.
void OnEndingSignal(int sig) {
  RestoreNow();
  if (sig == SIGINT) _exit(0);
  signal(sig, SIG_DFL);
  raise(sig);
}

// A stop from outside (kill -TSTP): give the terminal back while stopped, take it
// again when continued.
void OnStop(int) {
  const int saved_errno = errno;
  RestoreNow();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  signal(SIGTSTP, OnStop);
  if (g_saved.have_modes) ApplyRawMode();
  errno = saved_errno;
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or sleep is simply resumed by the caller
  sigaction(sig, &action, nullptr);
}

}  // namespace

TerminalModes::TerminalModes(int in_fd, int out_fd) {
  g_saved.in_fd = in_fd;
  g_saved.out_fd = out_fd;
  signal(SIGPIPE, SIG_IGN);  // a closed output shows as a failed write, handled by the caller
  for (int sig : kEndingSignals) Install(sig, OnEndingSignal);
  Install(SIGTSTP, OnStop);
  if (isatty(in_fd) && tcgetattr(in_fd, &g_saved.modes) == 0) {
    g_saved.have_modes = 1;
    ApplyRawMode();
  }
}

TerminalModes::~TerminalModes() { Restore(); }

void TerminalModes::SetRestoreBytes(std::string_view bytes) {
  const std::size_t length = std::min(bytes.size(), sizeof g_saved.restore_bytes);
  g_saved.restore_length = 0;  // a handler running now sees either nothing or the whole new text
  std::memcpy(g_saved.restore_bytes, bytes.data(), length);
  g_saved.restore_length = static_cast<sig_atomic_t>(length);
}

void TerminalModes::Restore() {
  sigset_t block, previous;
  sigemptyset(&block);
  for (int s : kEndingSignals) sigaddset(&block, s);
  sigprocmask(SIG_BLOCK, &block, &previous);
  RestoreNow();
  g_saved.restore_length = 0;
  g_saved.have_modes = 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace terminal
