/*
 * Prints the normal console report, then stores CPU time and counters under the function name
 * without arguments. The last stored run wins, so a median reported after its repetitions replaces
 * them.
 */
#include "bench/ratio_reporter.h"

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    // The multiplier is units per second: 2.5 us / 1e6 * 1e9 = 2500 ns.
    const double ns = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    const std::string name = run.run_name.function_name;
    if (median || figures_.count(name) == 0 || run.run_type == Run::RT_Iteration) {
      figures_[name] = Figure{ns, run.counters};
    }
  }
}

const Figure* RatioReporter::Find(const std::string& name) const {
  const auto found = figures_.find(name);
  return found == figures_.end() ? nullptr : &found->second;
}

}  // namespace bench
