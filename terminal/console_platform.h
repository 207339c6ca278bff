// What a console backend is made of: the platform's own ways to write, read, wait
// and sleep. Everything else (translation, gathering, keys, pacing) is shared, in
// ConsoleCore.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace terminal {

class ConsolePlatform {
 public:
  virtual ~ConsolePlatform() = default;

  // Sends every byte, or throws screen::OutputFailed.
  virtual void WriteAll(std::string_view bytes) = 0;
  // Waits for input and appends the terminal bytes that have come (possibly none,
  // after an interruption); false once no input can ever come again.
  virtual bool ReadInput(std::string& bytes) = 0;
  // Whether input is ready within `limit` (at once for a zero limit).
  virtual bool WaitForInput(std::chrono::nanoseconds limit) = 0;
  // Sleeps, without using the processor, until `deadline` on the steady clock.
  virtual void SleepUntil(std::chrono::steady_clock::time_point deadline) = 0;
};

}  // namespace terminal
