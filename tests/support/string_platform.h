// A platform with no terminal behind it, for tests and benchmarks that drive the
// whole console core: what is written is collected in a string, no key ever comes
// (input has ended), and nothing waits or sleeps.
#pragma once

#include <string>
#include <string_view>

#include "terminal/platform.h"

namespace testing_support {

class StringPlatform : public terminal::Platform {
 public:
  explicit StringPlatform(std::string& written) : written_(written) {}
  void WriteAll(std::string_view bytes) override { written_ += bytes; }
  bool ReadInput(std::string& /*bytes*/) override { return false; }
  InputWait WaitForInput(std::chrono::nanoseconds /*limit*/) override { return InputWait::kNone; }
  void SleepUntil(std::chrono::steady_clock::time_point /*deadline*/) override {}

 private:
  std::string& written_;
};

}  // namespace testing_support
