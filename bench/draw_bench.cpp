// Drawing each screen through the terminal adapter into a string (a null
// terminal, no pause), side by side with one bare iconv call over the same bytes.
//
// "warm": the adapter is kept between iterations, so its per-character glyph
// cache is filled after the first one, as in a running program. "cold": a new
// adapter (iconv_open and an empty cache) every time, as on a screen's first draw.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/bare_iconv.h"
#include "bench/bench_screens.h"
#include "bench/ratio_reporter.h"
#include "support/string_platform.h"
#include "terminal/console_core.h"

namespace bench {
namespace {

using terminal::ConsoleCore;
using terminal::TerminalEncoding;

// Guard rails, not targets: a screen drawn in microseconds is on the screen before a
// person could tell, and a paced character waits 5 ms.
constexpr double kGoalRatio = 5.0;      // drawing warm against one bare iconv() call
constexpr double kColdGoalRatio = 5.0;  // a new adapter against a new iconv_open and one call

// The adapter (reader, screen model, the escape side) sending into a string.
class Adapter {
 public:
  explicit Adapter(std::string& out)
      : core_(std::make_unique<testing_support::StringPlatform>(out), TerminalEncoding::kUtf8,
              std::chrono::nanoseconds::zero()) {}
  void Write(std::string_view bytes) { core_.Write(bytes); }
  void Echo(std::uint8_t key) { core_.Echo(key); }
  void Flush() { core_.Pause(); }  // no pace: the screen is shown, nothing more

 private:
  ConsoleCore core_;
};

// The real output path without a terminal: every write goes through the adapter.
// The screen is shown once, at the key read that ends it (the pauses
// of paced text, which send in the program, are a separate cost: write_count).
class TranslatingConsole : public screen::Console {
 public:
  TranslatingConsole(Adapter& output, std::uint8_t key) : output_(output), key_(key) {}
  void Write(std::string_view bytes) override { output_.Write(bytes); }
  void Echo(std::uint8_t key) override { output_.Echo(key); }
  std::uint8_t ReadKey() override {
    output_.Flush();
    return key_;
  }
  void Pause() override {}

 private:
  Adapter& output_;
  std::uint8_t key_;
};

void SetByteCounters(benchmark::State& state, std::size_t in, std::size_t out) {
  state.counters["sjis_bytes"] = static_cast<double>(in);
  state.counters["out_bytes"] = static_cast<double>(out);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in));
}

void IconvFloor(benchmark::State& state, const BenchScreen& s) {
  const std::string in = ConvertibleBytes(ScreenBytes(s));
  std::string out(in.size() * 4, '\0');
  BareIconv iconv;
  long produced = 0;
  for (auto _ : state) {
    produced = iconv.Convert(in, out);
    benchmark::DoNotOptimize(out.data());
  }
  if (produced < 0) state.SkipWithError("iconv stopped before the end of the screen");
  SetByteCounters(state, in.size(), static_cast<std::size_t>(produced));
}

void IconvFloorCold(benchmark::State& state, const BenchScreen& s) {
  const std::string in = ConvertibleBytes(ScreenBytes(s));
  std::string out(in.size() * 4, '\0');
  for (auto _ : state) {
    BareIconv iconv;
    benchmark::DoNotOptimize(iconv.Convert(in, out));
  }
  SetByteCounters(state, in.size(), 0);
}

void TranslateWarm(benchmark::State& state, const BenchScreen& s) {
  const std::string in = ScreenBytes(s);
  std::string out;
  Adapter output(out);
  for (auto _ : state) {
    out.clear();
    output.Write(in);
    output.Flush();
    benchmark::DoNotOptimize(out.data());
  }
  SetByteCounters(state, in.size(), out.size());
}

void TranslateCold(benchmark::State& state, const BenchScreen& s) {
  const std::string in = ScreenBytes(s);
  std::string out;
  for (auto _ : state) {
    Adapter output(out);
    out.clear();
    output.Write(in);
    output.Flush();
    benchmark::DoNotOptimize(out.data());
  }
  SetByteCounters(state, in.size(), out.size());
}

// The screen function itself writing piece by piece into the adapter.
void DrawWarm(benchmark::State& state, const BenchScreen& s) {
  std::string out;
  Adapter output(out);
  TranslatingConsole con(output, s.leave_key);
  for (auto _ : state) {
    out.clear();
    s.draw(con);
    output.Flush();  // a screen that ends without a key read is sent at the next one
    benchmark::DoNotOptimize(out.data());
  }
  SetByteCounters(state, ScreenBytes(s).size(), out.size());
}

// The screen function alone, its output dropped: what drawing costs before any conversion.
void ScreenOnly(benchmark::State& state, const BenchScreen& s) {
  FixedKeyConsole con(s.leave_key);
  for (auto _ : state) s.draw(con);
  SetByteCounters(state, ScreenBytes(s).size(), 0);
}

struct Family {
  const char* name;
  void (*run)(benchmark::State&, const BenchScreen&);
};

constexpr Family kFamilies[] = {
    {"iconv_floor", IconvFloor},        {"translate_warm", TranslateWarm}, {"draw_warm", DrawWarm},
    {"screen_only", ScreenOnly},        {"iconv_floor_cold", IconvFloorCold},
    {"translate_cold", TranslateCold},
};

void RegisterAll() {
  for (const BenchScreen& s : BenchScreens()) {
    for (const Family& f : kFamilies) {
      const std::string name = std::string(f.name) + "/" + s.name;
      benchmark::RegisterBenchmark(name.c_str(), f.run, s);
    }
  }
}

double Ns(const RatioReporter& r, const std::string& family, const char* screen_name) {
  const Figure* f = r.Find(family + "/" + screen_name);
  return f == nullptr ? 0 : f->cpu_ns;
}

double Counter(const RatioReporter& r, const std::string& name, const char* counter) {
  const Figure* f = r.Find(name);
  if (f == nullptr) return 0;
  const auto found = f->counters.find(counter);
  return found == f->counters.end() ? 0 : found->second.value;
}

// A ratio column, or a dash when either side was not run (filtered out).
std::string Ratio(double ns, double floor) {
  char cell[32];
  if (ns <= 0 || floor <= 0) return "-";
  std::snprintf(cell, sizeof cell, "%.0f (%.2fx)", ns, ns / floor);
  return cell;
}

// Returns false when a screen misses the goal.
bool PrintRatioTable(const RatioReporter& r) {
  bool met = true;
  std::printf("\nPer screen, CPU ns per draw (ratio to the bare iconv floor; goals: draw_warm <= %.1fx, "
              "translate_cold <= %.1fx the cold floor):\n",
              kGoalRatio, kColdGoalRatio);
  std::printf("%-11s %6s %6s %7s %16s %16s %7s %10s %16s %s\n", "screen", "sjis_B", "out_B", "iconv", "translate_warm",
              "draw_warm", "screen", "iconv_cold", "translate_cold", "goal");
  for (const BenchScreen& s : BenchScreens()) {
    const double floor = Ns(r, "iconv_floor", s.name);
    const double draw = Ns(r, "draw_warm", s.name);
    const double cold_floor = Ns(r, "iconv_floor_cold", s.name);
    if (floor <= 0) continue;
    const double cold = Ns(r, "translate_cold", s.name);
    const std::string key = std::string("iconv_floor/") + s.name;
    const bool warm_met = draw <= 0 || draw / floor <= kGoalRatio;
    const bool cold_met = cold <= 0 || cold_floor <= 0 || cold / cold_floor <= kColdGoalRatio;
    const char* verdict = draw <= 0 && cold <= 0 ? "-" : warm_met && cold_met ? "met" : "MISSED";
    met = met && warm_met && cold_met;
    std::printf("%-11s %6.0f %6.0f %7.0f %16s %16s %7.0f %10.0f %16s %s\n", s.name, Counter(r, key, "sjis_bytes"),
                Counter(r, std::string("translate_warm/") + s.name, "out_bytes"), floor,
                Ratio(Ns(r, "translate_warm", s.name), floor).c_str(), Ratio(draw, floor).c_str(),
                Ns(r, "screen_only", s.name), cold_floor, Ratio(Ns(r, "translate_cold", s.name), cold_floor).c_str(),
                verdict);
  }
  return met;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RegisterAll();
  // Colour only on a terminal: the report is also kept in files.
  bench::RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                      : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool met = bench::PrintRatioTable(reporter);
  benchmark::Shutdown();
  return met ? 0 : 1;
}
