// One program run in a fresh 80x25 pseudo-terminal, for timing from outside:
// what it writes is collected with the time it arrived; its CPU time can be read
// while it runs, its resource use once it has ended.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

struct ChildEnd {
  int status = 0;  // as from waitpid
  rusage usage{};  // the child's own totals
};

class PtyChild {
 public:
  // Starts argv[0] with LANG=C.UTF-8 (LC_ALL, LC_CTYPE unset) and TERM=xterm-256color.
  explicit PtyChild(const std::vector<std::string>& argv);
  ~PtyChild();  // kills the program if it still runs
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  bool started() const { return pid_ > 0; }
  Clock::time_point start_time() const { return start_; }

  void Send(std::string_view keys);
  // Reads output until what arrived since the last Forget() ends with `tail` and
  // holds at least `min_bytes`; the time that happened, or nullopt on timeout or
  // when the program ended first.
  std::optional<Clock::time_point> WaitFor(std::string_view tail, std::size_t min_bytes,
                                           std::chrono::milliseconds timeout);
  void Forget() { output_.clear(); }
  const std::string& output() const { return output_; }

  // CPU time the program has used so far (user + system).
  std::chrono::nanoseconds CpuTime() const;

  // Reads output until the program ends (or the timeout, then kills it) and reaps it.
  std::optional<ChildEnd> WaitEnd(std::chrono::milliseconds timeout);
  ChildEnd Kill();

 private:
  bool ReadSome(int timeout_ms);
  bool HasOutputWaiting() const;
  ChildEnd Reap();

  pid_t pid_ = -1;
  int master_ = -1;
  Clock::time_point start_;
  std::string output_;
};

}  // namespace bench
