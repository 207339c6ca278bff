#include "terminal/posix/posix_platform.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "screen/console.h"

namespace terminal {
namespace {

constexpr std::chrono::milliseconds kShortSleep{50};
// Once a stop or an end is asked for, how long output may stand still before what
// is left is given up. Only bytes taken start it again, not signals meanwhile.
constexpr std::chrono::milliseconds kLeavingWrite{200};

timespec ToTimespec(std::chrono::nanoseconds span) {
  const auto ns = span.count();
  return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

}  // namespace

// A terminal that takes no output (a stalled connection, a paused terminal) must
// keep no end request and no stop waiting: a recorded end or stop leaves the rest
// unsent. A write that blocks is cut short by the signal itself (no SA_RESTART);
// once a write has not taken everything at once, or on the way to a stop or an
// end, each further write waits in poll beside the wake-up pipe, so that a signal
// that came between two writes is not slept through. The first write of each call
// goes straight out: a paced step is then one write and one sleep. A program in
// the background writes nothing at all.
void PosixPlatform::WriteAll(std::string_view bytes) {
  bool wait_in_poll = leaving_;
  auto give_up_at = leaving_ ? std::chrono::steady_clock::now() + kLeavingWrite : TimePoint::max();
  while (!bytes.empty() && MayWrite()) {
    if (wait_in_poll) {
      const Room room = AwaitRoom(give_up_at);
      if (room == Room::kNone) return;
      if (room == Room::kLookAgain) continue;
    }
    wait_in_poll = true;
    const ssize_t put = write(out_fd_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      if (leaving_) give_up_at = std::chrono::steady_clock::now() + kLeavingWrite;
    } else if (put < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      continue;  // a signal, or a non-blocking output shared with another program
    } else {
      throw screen::OutputFailed(put < 0 ? std::strerror(errno) : "it takes no more output");
    }
  }
}

bool PosixPlatform::MayWrite() {
  if (modes_ == nullptr) return true;
  return modes_->PendingEndSignal() == 0 && !modes_->PendingStop() && InForeground();
}

// Asked of the terminal only when it may have changed hands (see TakeEvents), not
// on every write: a paced step's write is the program's most frequent system call.
bool PosixPlatform::InForeground() {
  if (!foreground_known_ || modes_->PendingContinue()) {
    foreground_ = modes_->InForeground();
    foreground_known_ = true;
  }
  return foreground_;
}

// Room in the output, a signal to look at, or, on the way to a stop or an end, an
// output that stood still too long: the rest is let go (the exit bytes then make
// their own way, see TerminalModes::GiveBack).
PosixPlatform::Room PosixPlatform::AwaitRoom(TimePoint give_up_at) {
  int limit_ms = -1;
  if (give_up_at != TimePoint::max()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(give_up_at - std::chrono::steady_clock::now());
    limit_ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));  // past it: a last look
  }
  pollfd ready[2] = {{out_fd_, POLLOUT, 0}, {wake_fd(), POLLIN, 0}};
  const int count = poll(ready, wake_fd() >= 0 ? 2 : 1, limit_ms);
  if (count == 0) return Room::kNone;
  if (count < 0) return Room::kLookAgain;
  if (wake_fd() >= 0 && (ready[1].revents & POLLIN) != 0) {
    modes_->DrainWake();  // what was recorded stays recorded; MayWrite looks at it
    return Room::kLookAgain;
  }
  return Room::kReady;
}

// Waits in poll, not in read: a terminal that another program left non-blocking
// then waits as well, and a recorded signal wakes the wait. Neither EAGAIN nor
// EINTR is the end of input.
bool PosixPlatform::ReadInput(std::string& bytes) {
  pollfd ready[2] = {{in_fd_, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
  const int count = poll(ready, wake_fd() >= 0 ? 2 : 1, -1);
  if (count < 0) return true;  // interrupted: the caller looks at what was recorded
  if (wake_fd() >= 0 && (ready[1].revents & POLLIN) != 0) {
    modes_->DrainWake();
    return true;
  }
  return ReadReady(bytes) != Read::kEnded;
}

// Everything that has come, a whole paste at once.
bool PosixPlatform::ReadArrived(std::string& bytes) {
  pollfd ready{in_fd_, POLLIN, 0};
  while (poll(&ready, 1, 0) == 1) {
    const Read read = ReadReady(bytes);
    if (read == Read::kEnded) return false;
    if (read == Read::kNone) break;
    if (modes_ != nullptr && (modes_->PendingEndSignal() != 0 || modes_->PendingStop())) break;  // a signal key
  }
  return true;
}

// One read of input that poll said is there. Neither EAGAIN nor EINTR is the end.
PosixPlatform::Read PosixPlatform::ReadReady(std::string& bytes) {
  char buffer[4096];
  const ssize_t got = read(in_fd_, buffer, sizeof buffer);
  if (got > 0) {
    const std::string_view typed(buffer, static_cast<std::size_t>(got));
    bytes.append(typed.substr(0, modes_ != nullptr ? modes_->TakeSignalKeys(typed) : typed.size()));
    return Read::kSome;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return Read::kNone;
  return Read::kEnded;  // end of input, or a terminal that has gone away
}

Platform::InputWait PosixPlatform::WaitForInput(std::chrono::nanoseconds limit) {
  pollfd ready[2] = {{in_fd_, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(limit).count();
  const int count = poll(ready, wake_fd() >= 0 ? 2 : 1, static_cast<int>(ms));
  if (count == 0) return InputWait::kNone;
  if (count < 0) return InputWait::kInterrupted;
  if (wake_fd() >= 0 && (ready[1].revents & POLLIN) != 0) {
    modes_->DrainWake();
    return InputWait::kInterrupted;
  }
  return InputWait::kReady;
}

// A real sleep (no CPU while waiting), cut short by a recorded signal. A paced
// step sleeps in clock_nanosleep, which the signal interrupts (EINTR); one that
// came just before the sleep began is acted on a step, a few ms, later. Waiting in
// poll on the wake-up pipe as well costs several times as much per step, so only
// a longer sleep does that, and no signal can wait out a long one.
void PosixPlatform::SleepUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::nanoseconds::zero()) return;
  if (wake_fd() < 0 || left <= kShortSleep) {
    const timespec until = ToTimespec(deadline.time_since_epoch());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
      if (wake_fd() >= 0) return;
    }
    return;
  }
  const timespec timeout = ToTimespec(left);
  pollfd wake{wake_fd(), POLLIN, 0};
  if (ppoll(&wake, 1, &timeout, nullptr) > 0) modes_->DrainWake();
}

// A paced step waits on the input and the clock in one ppoll, no more system
// calls than a sleep alone: typed bytes wake it and are taken at once, so a break
// key behind a paste still reaches the line discipline; a signal cuts it short
// (EINTR) as it cuts clock_nanosleep. A longer sleep waits on the wake-up pipe too,
// as SleepUntil's does.
bool PosixPlatform::SleepTakingInput(std::chrono::steady_clock::time_point deadline, std::string& bytes) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left > std::chrono::nanoseconds::zero()) {
    pollfd ready[2] = {{in_fd_, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
    const nfds_t count = wake_fd() >= 0 && left > kShortSleep ? 2 : 1;
    const timespec timeout = ToTimespec(left);
    if (ppoll(ready, count, &timeout, nullptr) <= 0) return true;  // the step's end, or a signal to look at
    if (count == 2 && (ready[1].revents & POLLIN) != 0) modes_->DrainWake();
    if (ready[0].revents == 0) return true;
  }
  return ReadArrived(bytes);
}

// A program moves to the background only while it is stopped, so whether the
// terminal is still its own is asked at the first look and after each continue.
Platform::Events PosixPlatform::TakeEvents() {
  if (modes_ == nullptr) return {};
  const RecordedSignals recorded = modes_->TakeSignals();
  if (recorded.end_signal != 0) end_signal_ = recorded.end_signal;
  Events events;
  events.resized = recorded.resized;
  events.continued = recorded.continued;
  if (first_look_ || recorded.continued) foreground_known_ = false;
  events.stop = recorded.stop || ((first_look_ || recorded.continued) && !InForeground());
  events.end = recorded.end_signal != 0;
  first_look_ = false;
  leaving_ = events.stop || end_signal_ != 0;
  return events;
}

std::optional<TerminalSize> PosixPlatform::Size() {
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
  return TerminalSize{size.ws_row, size.ws_col};
}

void PosixPlatform::StopHere() {
  if (modes_ != nullptr) modes_->StopUntilForeground();
}

void PosixPlatform::TakeAgain() {
  if (modes_ != nullptr) modes_->TakeAgain();
}

void PosixPlatform::EndHere() {
  if (modes_ != nullptr && end_signal_ != 0) modes_->EndBy(end_signal_);
}

void PosixPlatform::KeepExitBytes(std::string_view bytes) {
  if (modes_ != nullptr) modes_->KeepExitBytes(bytes);
}

void PosixPlatform::GiveBack() {
  if (modes_ != nullptr) modes_->GiveBack();
}

}  // namespace terminal
