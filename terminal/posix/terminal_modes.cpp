#include "terminal/posix/terminal_modes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "terminal/posix/signal_sets.h"
#include "terminal/way_out.h"

namespace terminal {
namespace {

// On the way out a terminal that takes no output must not hold the program.
constexpr int kExitWriteMs = 200;

// Reports an earlier program may have left on, switched off as a terminal reset
// does: focus in and out (1004), and mouse clicks, drags and moves (1000, 1002,
// 1003) with their extended forms (1005, 1006, 1015). Their bytes would come as input.
constexpr std::string_view kReportsOff =
    "\x1b[?1004l\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l";

// What the handlers record: lock-free atomics, which a handler may touch.
struct Recorded {
  std::atomic<int> end_signal{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> continued{false};
  std::atomic<int> continues{0};  // every continue, so a stop can tell whether it happened
  std::atomic<bool> resized{false};
  int wake_read = -1;
  int wake_write = -1;
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
Recorded g_recorded;

// What every way out needs, a crash's handler included.
struct Saved {
  termios modes{};
  bool have_modes = false;
  bool signal_keys = false;  // no controlling terminal: Ctrl-C and Ctrl-Z come as bytes
  int in_fd = -1;
  int out_fd = -1;
  bool reports_off = true;  // a terminal that can't place text gets no escape sequence
  std::atomic<bool> taken{false};
  char exit_bytes[kExitBytesMost] = {};
  std::atomic<std::size_t> exit_length{0};
};
Saved g_saved;

// Room for a crash handler when the fault was the stack running out.
alignas(16) char g_crash_stack[64 * 1024];
std::terminate_handler g_previous_terminate = nullptr;

void Wake() {
  if (g_recorded.wake_write < 0) return;
  const char wake = 0;
  ssize_t ignored = write(g_recorded.wake_write, &wake, 1);  // a full pipe already wakes
  (void)ignored;
}

// A signal recorded stays held back until the flow takes what was recorded
// (TakeSignals): a storm of one signal then costs one run of this handler, and
// cannot keep the program in it. A continue is never held: the stop that waits
// for it must see it.
void Record(int sig, siginfo_t* /*info*/, void* context) {
  const int saved_errno = errno;
  if (sig != SIGCONT) sigaddset(&static_cast<ucontext_t*>(context)->uc_sigmask, sig);
  switch (sig) {
    case SIGTSTP: g_recorded.stop = true; break;
    case SIGCONT:
      g_recorded.continued = true;
      ++g_recorded.continues;
      break;
    case SIGWINCH: g_recorded.resized = true; break;
    default: g_recorded.end_signal = sig; break;
  }
  Wake();
  errno = saved_errno;
}

void Install(int sig, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a blocked write gives EINTR and the caller looks
  sigaction(sig, &action, nullptr);
}

void InstallRecorder(int sig) {
  struct sigaction action {};
  action.sa_sigaction = Record;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;  // no SA_RESTART, as above
  sigaction(sig, &action, nullptr);
}

void SetBlocked(int sig, int how) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(how, &set, nullptr);
}

// Every signal a recorder may be holding back (see Record).
sigset_t RecordedSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
  for (int sig : {SIGTSTP, SIGWINCH}) sigaddset(&set, sig);
  return set;
}

// A terminal with another foreground process group belongs to that group now.
bool OwnedByUs(int fd) {
  const pid_t owner = tcgetpgrp(fd);
  return owner < 0 || owner == getpgrp();  // not a terminal, or not our controlling one: no job control
}

bool Foreground() { return OwnedByUs(g_saved.in_fd) && OwnedByUs(g_saved.out_fd); }

void ApplyRawMode() {
  termios raw = g_saved.modes;
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | ISTRIP | IXON | PARMRK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // Ctrl-C stays a break request and Ctrl-Z a stop, as the user set them; the quit
  // key becomes a plain one, so no core dump can leave the terminal raw. A terminal
  // that is not the controlling one sends no signal: its bytes are read instead.
  if (g_saved.signal_keys) {
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  } else {
    raw.c_lflag |= ISIG;
  }
  // A break or stop key must not flush output the terminal has not read yet: that
  // can be the exit bytes just written.
  raw.c_lflag |= NOFLSH;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(g_saved.in_fd, TCSANOW, &raw);
}

int MsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int>((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000);
}

// False once the output has stood still for the whole limit. A signal on the way
// out does not start the limit again (a storm of resizes would keep it waiting).
bool WriteWithin(std::string_view& bytes) {
  timespec last_taken{};
  clock_gettime(CLOCK_MONOTONIC, &last_taken);
  while (!bytes.empty()) {
    const int left = kExitWriteMs - MsSince(last_taken);
    if (left <= 0) return false;
    pollfd ready{g_saved.out_fd, POLLOUT, 0};
    const int count = poll(&ready, 1, left);
    if (count <= 0) continue;  // the limit, looked at above, or a signal on the way out
    const ssize_t put = write(g_saved.out_fd, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      clock_gettime(CLOCK_MONOTONIC, &last_taken);
    } else if (put == 0 || (errno != EINTR && errno != EAGAIN)) {
      return true;  // no output any more: nothing to wait for
    }
  }
  return true;
}

// Output the terminal has not taken by then is discarded, so that the exit bytes
// reach it when it takes output again.
void WriteExitBytes() {
  std::string_view bytes(g_saved.exit_bytes, g_saved.exit_length);
  if (WriteWithin(bytes)) return;
  tcflush(g_saved.out_fd, TCOFLUSH);
  WriteWithin(bytes);
}

// Async-signal-safe calls only: a crash's handler gives the terminal back here too.
// SIGTTOU is held back, so a call that reaches the terminal cannot stop the program.
void GiveBackNow() {
  if (!g_saved.taken.exchange(false) || !Foreground()) return;
  SetBlocked(SIGTTOU, SIG_BLOCK);
  WriteExitBytes();
  if (g_saved.have_modes) {
    // Keys typed for this program are not the shell's. They go before the modes
    // are given back too: a break key among them, read under the terminal's own
    // modes, would flush the exit bytes on their way to the screen.
    tcflush(g_saved.in_fd, TCIFLUSH);
    tcsetattr(g_saved.in_fd, TCSANOW, &g_saved.modes);
    tcflush(g_saved.in_fd, TCIFLUSH);
  }
  SetBlocked(SIGTTOU, SIG_UNBLOCK);
}

// The signal is held back while its handler runs: raised again it comes as soon
// as the handler returns, now with its default action (a fault simply recurs).
void OnCrash(int sig) {
  GiveBackNow();
  Install(sig, SIG_DFL);
  raise(sig);
}

void OnTerminate() {
  GiveBackNow();
  if (g_previous_terminate != nullptr) g_previous_terminate();  // the runtime's message, then abort
  std::abort();
}

void InstallCrashHandlers() {
  stack_t stack{};
  stack.ss_sp = g_crash_stack;
  stack.ss_size = sizeof g_crash_stack;
  sigaltstack(&stack, nullptr);
  for (int sig : kCrashSignals) Install(sig, OnCrash, SA_ONSTACK);
  g_previous_terminate = std::set_terminate(OnTerminate);
}

void InstallRecorders() {
  signal(SIGPIPE, SIG_IGN);  // a closed output shows as a failed write, handled by the caller
  for (int sig : kEndingSignals) InstallRecorder(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) InstallRecorder(sig);
  for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) InstallRecorder(sig);
}

// The stop itself, with the signal's default action; continued, the recording goes on.
void StopBy(int sig) {
  // Held while the default action is put in place: a stop asked meanwhile (a storm
  // of them) is this same stop, not a second one after the continue.
  SetBlocked(sig, SIG_BLOCK);
  Install(sig, SIG_DFL);
  raise(sig);
  SetBlocked(sig, SIG_UNBLOCK);  // the stop, once
  if (sig == SIGTSTP) {
    InstallRecorder(sig);
  } else {
    Install(sig, SIG_DFL);
  }
}

// A stop recorded since the continue is answered with the others (see
// StopUntilForeground): one held back meanwhile is taken off and the stop key
// recorded again from now on.
void LetHeldStopGo() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  const timespec now{};
  sigset_t pending;
  if (sigpending(&pending) == 0 && sigismember(&pending, SIGTSTP) == 1) sigtimedwait(&stop, nullptr, &now);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
}

// Until the next signal is recorded.
void WaitForSignal() {
  pollfd wake{g_recorded.wake_read, POLLIN, 0};
  if (g_recorded.wake_read >= 0) poll(&wake, 1, -1);
}

}  // namespace

TerminalModes::TerminalModes(int in_fd, int out_fd, Reports reports) {
  g_saved.in_fd = in_fd;
  g_saved.out_fd = out_fd;
  g_saved.reports_off = reports == Reports::kSwitchedOff;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_recorded.wake_read = wake[0];
    g_recorded.wake_write = wake[1];
  }
  InstallRecorders();
  InstallCrashHandlers();
  if (isatty(in_fd) && tcgetattr(in_fd, &g_saved.modes) == 0) {
    g_saved.have_modes = true;
    g_saved.signal_keys = tcgetpgrp(in_fd) < 0;
  }
  TakeAgain();
}

TerminalModes::~TerminalModes() { GiveBack(); }

void TerminalModes::KeepExitBytes(std::string_view bytes) {
  if (bytes.size() > sizeof g_saved.exit_bytes) throw std::length_error("exit bytes longer than a way out takes");
  g_saved.exit_length = 0;  // a crash meanwhile finds no half-copied bytes
  std::memcpy(g_saved.exit_bytes, bytes.data(), bytes.size());
  g_saved.exit_length = bytes.size();
}

RecordedSignals TerminalModes::TakeSignals() {
  RecordedSignals taken;
  taken.end_signal = g_recorded.end_signal.exchange(0);
  taken.stop = g_recorded.stop.exchange(false);
  taken.continued = g_recorded.continued.exchange(false);
  taken.resized = g_recorded.resized.exchange(false);
  if (taken.end_signal != 0 || taken.stop || taken.resized || taken.continued) {
    const sigset_t held = RecordedSet();
    sigprocmask(SIG_UNBLOCK, &held, nullptr);  // taken: the next one is recorded again
  }
  return taken;
}

int TerminalModes::PendingEndSignal() const { return g_recorded.end_signal; }

bool TerminalModes::PendingStop() const { return g_recorded.stop; }

bool TerminalModes::PendingContinue() const { return g_recorded.continued; }

int TerminalModes::wake_fd() const { return g_recorded.wake_read; }

void TerminalModes::DrainWake() {
  char buffer[64];
  while (g_recorded.wake_read >= 0 && read(g_recorded.wake_read, buffer, sizeof buffer) > 0) {
  }
}

bool TerminalModes::InForeground() const { return Foreground(); }

std::size_t TerminalModes::TakeSignalKeys(std::string_view bytes) {
  if (!g_saved.signal_keys) return bytes.size();
  const cc_t intr = g_saved.modes.c_cc[VINTR];
  const cc_t susp = g_saved.modes.c_cc[VSUSP];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<cc_t>(bytes[i]);
    if (byte == _POSIX_VDISABLE) continue;
    if (byte == intr) {
      g_recorded.end_signal = SIGINT;
      return i;
    }
    if (byte == susp) {
      g_recorded.stop = true;
      return i;
    }
  }
  return bytes.size();
}

// The terminal's own reports go off before anything else is sent, each time the
// terminal is taken: another program may have had it meanwhile.
void TerminalModes::TakeAgain() {
  if (!Foreground()) return;
  SetBlocked(SIGTTOU, SIG_BLOCK);
  if (g_saved.have_modes) ApplyRawMode();
  if (g_saved.reports_off && isatty(g_saved.out_fd)) {
    std::string_view off = kReportsOff;
    WriteWithin(off);
  }
  SetBlocked(SIGTTOU, SIG_UNBLOCK);
  g_saved.taken = true;
}

void TerminalModes::GiveBack() { GiveBackNow(); }

// A stop asked in the foreground stops once; in the background the program stops
// (as for output to a terminal not its own) until it is brought to the foreground.
// Stops recorded before a continue are all answered by the stop just made.
void TerminalModes::StopUntilForeground() {
  GiveBack();
  bool stop_asked = Foreground();
  for (;;) {
    DrainWake();
    if (g_recorded.end_signal != 0) return;
    if (!stop_asked && Foreground()) return;
    const int continues = g_recorded.continues;
    StopBy(stop_asked ? SIGTSTP : SIGTTOU);
    g_recorded.stop = false;
    LetHeldStopGo();
    if (g_recorded.continues == continues) {
      // The kernel let the stop go: the process group is orphaned, or has no job control.
      if (Foreground()) return;
      WaitForSignal();
    }
    stop_asked = false;
  }
}

void TerminalModes::EndBy(int sig) {
  GiveBack();
  if (sig == SIGINT) _exit(0);  // a break request ends the program with status 0
  Install(sig, SIG_DFL);
  SetBlocked(sig, SIG_UNBLOCK);  // it may be held since it was recorded again
  raise(sig);
  _exit(128 + sig);
}

}  // namespace terminal
