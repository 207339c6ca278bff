/*
 * Runs one program behind a pseudo-terminal and talks to it through the master side. The
 * constructor forks, and output is collected only while WaitFor or WaitEnd is running, both
 * reading through ReadSome into output_. A program that writes more than the terminal buffers hold
 * therefore stalls until one of them is called. Once the child is reaped pid_ goes back to -1,
 * which keeps the destructor from signalling a process id that may have been reused.
 */
#include "bench/pty_child.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace bench {
namespace {

constexpr unsigned short kRows = 25;
constexpr unsigned short kCols = 80;

[[noreturn]] void ExecChild(const std::vector<std::string>& argv) {
  setenv("LANG", "C.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  setenv("TERM", "xterm-256color", 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from the
  // parent, which exit would run and flush a second time.
  _exit(127);
}

}  // namespace

PtyChild::PtyChild(const std::vector<std::string>& argv) {
  winsize size{kRows, kCols, 0, 0};
  // Taken before the fork, so measured times include fork and exec.
  start_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ == 0) ExecChild(argv);
}

PtyChild::~PtyChild() {
  if (pid_ > 0) Kill();
  if (master_ >= 0) close(master_);
}

void PtyChild::Send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t put = write(master_, keys.data(), keys.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(put));
  }
}

// False once the program's side is gone (EIO) and nothing more can come.
bool PtyChild::ReadSome(int timeout_ms) {
  pollfd ready{master_, POLLIN, 0};
  const int n = poll(&ready, 1, timeout_ms);
  if (n < 0) return errno == EINTR;
  // A timeout also counts as true, so callers must keep their own deadline.
  if (n == 0) return true;
  char buffer[4096];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got > 0) {
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

std::optional<Clock::time_point> PtyChild::WaitFor(std::string_view tail, std::size_t min_bytes,
                                                   std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    // The size test must come before substr, as the unsigned subtraction would wrap for output
    // shorter than the tail.
    if (output_.size() >= min_bytes && output_.size() >= tail.size() &&
        std::string_view(output_).substr(output_.size() - tail.size()) == tail) {
      return Clock::now();
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The cast drops the fraction: 1.7 ms left counts as 1, and the added 1 lets poll wait up to 2
    // ms instead of stopping short.
    if (left <= 0 || !ReadSome(static_cast<int>(left) + 1)) return std::nullopt;
  }
}

// Works only until the child is reaped; -1 ns means the clock could not be read.
std::chrono::nanoseconds PtyChild::CpuTime() const {
  clockid_t clock;
  timespec used{};
  if (clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &used) != 0) return std::chrono::nanoseconds(-1);
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

std::optional<ChildEnd> PtyChild::WaitEnd(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // Short slices, so that an exit is noticed within about 20 ms even if another process keeps
    // the terminal open.
    if (!ReadSome(20)) return Reap();  // the terminal's last user is gone
    ChildEnd end;
    if (wait4(pid_, &end.status, WNOHANG, &end.usage) == pid_) {
      pid_ = -1;
      // Picks up what the child wrote just before it ended. ReadSome(0) is true even with nothing
      // to read, so HasOutputWaiting is what stops the loop on a quiet terminal.
      while (ReadSome(0) && HasOutputWaiting()) {
      }
      return end;
    }
  }
  Kill();
  return std::nullopt;
}

bool PtyChild::HasOutputWaiting() const {
  pollfd ready{master_, POLLIN, 0};
  return poll(&ready, 1, 0) > 0;
}

ChildEnd PtyChild::Kill() {
  kill(pid_, SIGKILL);
  return Reap();
}

ChildEnd PtyChild::Reap() {
  ChildEnd end;
  while (wait4(pid_, &end.status, 0, &end.usage) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return end;
}

}  // namespace bench
