// The usual console report, plus each benchmark's time kept by name, so the run
// can end with a table of ratios against the floor.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

struct Figure {
  double cpu_ns = 0;
  benchmark::UserCounters counters;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}
  void ReportRuns(const std::vector<Run>& runs) override;

  // The median over repetitions when there were any, else the single run; nullptr if absent.
  const Figure* Find(const std::string& name) const;

 private:
  std::map<std::string, Figure> figures_;
};

}  // namespace bench
