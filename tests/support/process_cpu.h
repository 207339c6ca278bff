// How much processor time this process has used, for tests that a wait is idle.
#pragma once

#include <time.h>

namespace testing_support {

inline double ProcessCpuMs() {
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

}  // namespace testing_support
