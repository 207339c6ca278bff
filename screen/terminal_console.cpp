#include "screen/terminal_console.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace screen {

TerminalConsole::TerminalConsole(int in_fd, int out_fd, TerminalEncoding encoding,
                                 std::chrono::nanoseconds pace_step, TerminalModes* modes)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      pace_step_(pace_step),
      output_(
          encoding, [this](std::string_view bytes) { WriteAll(bytes); },
          [modes](std::string_view restore) {
            if (modes != nullptr) modes->SetRestoreBytes(restore);
          }),
      decoder_(encoding) {}

void TerminalConsole::Write(std::string_view bytes) { output_.Screen(bytes); }

void TerminalConsole::Echo(std::uint8_t key) { output_.Echo(key); }

std::uint8_t TerminalConsole::ReadKey() {
  Flush();
  while (next_key_ == keys_.size()) FillKeys();
  return static_cast<std::uint8_t>(keys_[next_key_++]);
}

void TerminalConsole::FillKeys() {
  keys_.clear();
  next_key_ = 0;
  char buffer[256];
  for (;;) {
    const ssize_t got = read(in_fd_, buffer, sizeof buffer);
    if (got > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), keys_);
      return;
    }
    if (got < 0 && errno == EINTR) continue;
    decoder_.Finish(keys_);  // the last, cut-off character still counts as a key
    if (!keys_.empty()) return;
    throw InputClosed();  // end of input, or a terminal that has gone away
  }
}

void TerminalConsole::Pause() {
  Flush();
  if (pace_step_ <= std::chrono::nanoseconds::zero()) return;
  // Steps are timed against deadlines, so wake-up latency does not add up over a
  // paced text; after a key wait the pace starts afresh from now.
  const auto now = std::chrono::steady_clock::now();
  if (next_step_ < now - pace_step_) next_step_ = now;
  next_step_ += pace_step_;
  const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(next_step_.time_since_epoch());
  const timespec deadline{static_cast<time_t>(since_epoch.count() / 1'000'000'000),
                          static_cast<long>(since_epoch.count() % 1'000'000'000)};
  // A real sleep (no CPU while waiting), resumed after a signal that did not end the program.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

void TerminalConsole::Finish() { output_.Finish(); }

void TerminalConsole::WriteAll(std::string_view bytes) {
  ++writes_;
  while (!bytes.empty()) {
    const ssize_t put = write(out_fd_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{out_fd_, POLLOUT, 0};
      poll(&ready, 1, -1);  // a non-blocking output shared with another program
    } else {
      throw OutputFailed("the terminal no longer takes output");
    }
  }
}

}  // namespace screen
