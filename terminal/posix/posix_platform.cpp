#include "terminal/posix/posix_platform.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "screen/console.h"

namespace terminal {

void PosixPlatform::WriteAll(std::string_view bytes) {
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
      throw screen::OutputFailed("the terminal no longer takes output");
    }
  }
}

bool PosixPlatform::ReadInput(std::string& bytes) {
  char buffer[256];
  for (;;) {
    const ssize_t got = read(in_fd_, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return false;  // end of input, or a terminal that has gone away
  }
}

bool PosixPlatform::WaitForInput(std::chrono::nanoseconds limit) {
  pollfd ready{in_fd_, POLLIN, 0};
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(limit).count();
  return poll(&ready, 1, static_cast<int>(ms)) > 0;
}

void PosixPlatform::SleepUntil(std::chrono::steady_clock::time_point deadline) {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch());
  const timespec until{static_cast<time_t>(since_epoch.count() / 1'000'000'000),
                       static_cast<long>(since_epoch.count() % 1'000'000'000)};
  // A real sleep (no CPU while waiting), resumed after a signal that did not end the program.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace terminal
