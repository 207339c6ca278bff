// Writing, reading, waiting and sleeping on POSIX file descriptors: a terminal,
// a pipe or a file.
#pragma once

#include "terminal/console_platform.h"

namespace terminal {

class PosixPlatform : public ConsolePlatform {
 public:
  PosixPlatform(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}

  void WriteAll(std::string_view bytes) override;
  bool ReadInput(std::string& bytes) override;
  bool WaitForInput(std::chrono::nanoseconds limit) override;
  void SleepUntil(std::chrono::steady_clock::time_point deadline) override;

 private:
  int in_fd_;
  int out_fd_;
};

}  // namespace terminal
