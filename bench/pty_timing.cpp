// The real soramine in a pseudo-terminal, timed from outside:
//   (a) exec to the main menu's prompt on the terminal, against `cat` of the same
//       bytes through the same harness (the floor); median of 50 runs each;
//   (b) CPU used while it waits at the main-menu prompt for 10 s, and while the
//       paced preface types itself in;
//   (c) the time per paced step over whole prefaces, against the chosen step;
//   (d) peak resident memory over a whole session.
// Usage: pty_timing [--start-only] [path-to-soramine]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/menu_screens.h"
#include "app/screen_map.h"
#include "bench/bench_screens.h"
#include "bench/pty_child.h"
#include "content/content_tables.h"
#include "support/recording_console.h"
#include "support/string_platform.h"
#include "terminal/console_core.h"
#include "terminal/pace_step.h"
#include "terminal/posix/posix_platform.h"

namespace bench {
namespace {

using std::chrono::duration;
using std::chrono::milliseconds;

constexpr int kStartRuns = 50;
constexpr double kStartGoal = 1.0;       // x the floor
constexpr double kCpuGoalPercent = 1.0;  // of wall time, waiting at a prompt
constexpr double kPacingGoal = 1.2;      // x a bare write+sleep loop
constexpr double kPaceGoalPercent = 10.0;
constexpr long kMemoryGoalKib = 4 * 1024;
constexpr auto kIdleWait = std::chrono::seconds(10);
constexpr int kPrefaceRuns = 5;
constexpr milliseconds kTimeout{10'000};

// What the line discipline does to output on the terminal's side of a pty: LF
// becomes CR LF.
std::string AsThePtySendsIt(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A console core with no pace and no terminal, running screens: their bytes on a UTF-8
// terminal, shown at every pause and key read as in the program.
class ShownScreens {
 public:
  ShownScreens()
      : core_(std::make_unique<testing_support::StringPlatform>(utf8_), terminal::TerminalEncoding::kUtf8,
              std::chrono::nanoseconds::zero()),
        session_{core_} {}
  // The screen up to its key read (no key comes); what the terminal is sent for it.
  std::string Run(app::ScreenId id) {
    utf8_.clear();
    try {
      app::ScreenFor(id)(session_);
    } catch (const screen::InputClosed&) {
    }
    return AsThePtySendsIt(utf8_);
  }

 private:
  std::string utf8_;
  terminal::ConsoleCore core_;
  screen::Session session_;
};

struct Expected {
  std::string bytes;
  std::string_view tail() const { return std::string_view(bytes).substr(bytes.size() - 16); }
};

Expected MainMenuOnTerminal() { return {ShownScreens().Run(app::ScreenId::kMainMenu)}; }

// The preface as shown after the main menu.
Expected PrefaceOnTerminal(std::size_t& pauses) {
  screen::RecordingConsole con;
  screen::Session session{con};
  try {
    app::PrefaceScreen(session);
  } catch (const screen::InputClosed&) {
  }
  pauses = con.pauses();
  ShownScreens shown;
  shown.Run(app::ScreenId::kMainMenu);
  return {shown.Run(app::ScreenId::kPreface)};
}

// Paced steps of the preface from its content: two bytes a step, line by line.
std::size_t PrefaceStepsFromContent() {
  std::size_t steps = content::preface_heading[0].size() / 2;
  for (std::string_view line : content::preface_story) steps += line.size() / 2;
  return steps;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

double Ms(Clock::duration d) { return duration<double, std::milli>(d).count(); }
const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Time from start to the whole first screen, in ms; negative when it never came.
double TimeToScreen(const std::vector<std::string>& argv, const Expected& screen, long& max_rss_kib) {
  PtyChild child(argv);
  const auto seen = child.WaitFor(screen.tail(), screen.bytes.size(), kTimeout);
  const ChildEnd end = child.Kill();
  max_rss_kib = std::max(max_rss_kib, end.usage.ru_maxrss);
  return seen ? Ms(*seen - child.start_time()) : -1;
}

bool MeasureStart(const std::string& binary, const Expected& menu) {
  char path[] = "/tmp/soramine-menu-XXXXXX";
  const int fd = mkstemp(path);
  const bool saved = fd >= 0 && write(fd, menu.bytes.data(), menu.bytes.size()) ==
                                    static_cast<ssize_t>(menu.bytes.size());
  if (fd >= 0) close(fd);
  if (!saved) return false;
  std::vector<double> program, floor;
  long program_rss = 0, cat_rss = 0;
  for (int i = 0; i < kStartRuns; ++i) {  // interleaved, so drift hits both alike
    program.push_back(TimeToScreen({binary}, menu, program_rss));
    floor.push_back(TimeToScreen({"/bin/cat", path}, menu, cat_rss));
  }
  unlink(path);
  if (*std::min_element(program.begin(), program.end()) < 0 || *std::min_element(floor.begin(), floor.end()) < 0) {
    std::printf("(a) the main menu never arrived in full\n");
    return false;
  }
  const double ratio = Median(program) / Median(floor);
  std::vector<double> paired;  // each run against the cat run right after it: steadier under a changing load
  for (std::size_t i = 0; i < program.size(); ++i) paired.push_back(program[i] / floor[i]);
  std::printf("(a) exec to full main menu (%zu bytes), median of %d: soramine %.3f ms, cat %.3f ms: %.2fx (goal <= %.1fx) %s\n",
              menu.bytes.size(), kStartRuns, Median(program), Median(floor), ratio, kStartGoal,
              Verdict(ratio <= kStartGoal));
  std::printf("    median of the %d paired ratios: %.2fx\n", kStartRuns, Median(paired));
  std::printf("    min/max soramine %.3f/%.3f ms, cat %.3f/%.3f ms; maxrss at the menu: soramine %ld KiB, cat %ld KiB\n",
              *std::min_element(program.begin(), program.end()), *std::max_element(program.begin(), program.end()),
              *std::min_element(floor.begin(), floor.end()), *std::max_element(floor.begin(), floor.end()),
              program_rss, cat_rss);
  return ratio <= kStartGoal;
}

double CpuPercent(std::chrono::nanoseconds cpu, Clock::duration wall) {
  return 100.0 * static_cast<double>(cpu.count()) / static_cast<double>(std::chrono::nanoseconds(wall).count());
}

// CPU per wall time of the minimal paced writer over the same number of steps, median of runs.
double PaceFloorCpuPercent(std::size_t steps) {
  std::vector<double> percent;
  for (int run = 0; run < kPrefaceRuns; ++run) {
    PtyChild child({PACE_FLOOR_BINARY, std::to_string(steps),
                    std::to_string(std::chrono::nanoseconds(terminal::kPaceStep).count())});
    if (!child.WaitFor("READY", 0, kTimeout)) return -1;
    child.Forget();
    const auto cpu0 = child.CpuTime();
    const auto t0 = Clock::now();
    child.Send("1");
    const auto done = child.WaitFor("DONE", 0, kTimeout);
    if (!done) return -1;
    percent.push_back(CpuPercent(child.CpuTime() - cpu0, *done - t0));
  }
  return Median(percent);
}

bool MeasureIdle(PtyChild& child) {
  const auto cpu0 = child.CpuTime();
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(kIdleWait);
  const auto used = child.CpuTime() - cpu0;
  const auto wall = Clock::now() - t0;
  const double percent = CpuPercent(used, wall);
  std::printf("(b) waiting at the main-menu prompt: %.3f ms CPU in %.2f s = %.4f %% (goal < %.0f %%) %s\n",
              duration<double, std::milli>(used).count(), duration<double>(wall).count(), percent, kCpuGoalPercent,
              Verdict(percent < kCpuGoalPercent));
  return percent < kCpuGoalPercent;
}

// Whole prefaces from the main menu: CPU used while they type themselves in, and
// the time per paced step (from the key to the preface's last bytes).
bool MeasurePrefaces(PtyChild& child) {
  std::size_t pauses = 0;
  const Expected preface = PrefaceOnTerminal(pauses);
  const std::size_t steps = PrefaceStepsFromContent();
  std::vector<double> per_step, cpu_percent;
  for (int run = 0; run < kPrefaceRuns; ++run) {
    child.Forget();
    const auto cpu0 = child.CpuTime();
    const auto t0 = Clock::now();
    child.Send(run == 0 ? "1" : "x");  // any key but Enter shows the preface again
    const auto done = child.WaitFor(preface.tail(), preface.bytes.size(), kTimeout);
    if (!done) return false;
    cpu_percent.push_back(CpuPercent(child.CpuTime() - cpu0, *done - t0));
    per_step.push_back(Ms(*done - t0) / static_cast<double>(steps));
  }
  const double cpu = Median(cpu_percent);
  const double floor = PaceFloorCpuPercent(steps);
  const bool cpu_met = cpu <= kPacingGoal * floor;
  std::printf("    paced preface (%zu steps, %zu pauses on the recording console), median of %d: %.3f %% CPU;\n"
              "    a bare write+sleep loop of as many steps (the floor): %.3f %% CPU: %.2fx (goal <= %.1fx) %s\n",
              steps, pauses, kPrefaceRuns, cpu, floor, cpu / floor, kPacingGoal, Verdict(cpu_met));
  const double step_ms = duration<double, std::milli>(terminal::kPaceStep).count();
  const double error = 100.0 * (Median(per_step) - step_ms) / step_ms;
  const bool pace_met = std::abs(error) <= kPaceGoalPercent;
  std::printf("(c) pace: %.4f ms per step against %.3f ms chosen: %+.2f %% (goal within %.0f %%) %s; runs:",
              Median(per_step), step_ms, error, kPaceGoalPercent, Verdict(pace_met));
  for (double v : per_step) std::printf(" %.4f", v);
  std::printf("\n");
  return cpu_met && pace_met;
}

bool MeasureIdleAndPace(const std::string& binary, const Expected& menu) {
  PtyChild child({binary});
  if (!child.WaitFor(menu.tail(), menu.bytes.size(), kTimeout)) return false;
  const bool idle_met = MeasureIdle(child);
  return MeasurePrefaces(child) && idle_met;
}

std::string SessionKeys() {
  std::string keys = "2a1";
  for (int i = 1; i < 20; ++i) keys += "\r1";
  return keys + "tz1\r3z4";
}

bool MeasureSession(const std::string& binary, const Expected& menu) {
  PtyChild child({binary});
  if (!child.WaitFor(menu.tail(), menu.bytes.size(), kTimeout)) return false;
  const auto t0 = Clock::now();
  child.Send(SessionKeys());  // raw mode is on once the menu is up: the keys wait in the terminal
  const auto end = child.WaitEnd(std::chrono::seconds(120));
  if (!end) {
    std::printf("(d) the session did not end\n");
    return false;
  }
  const double wall = duration<double>(Clock::now() - t0).count();
  const double cpu = static_cast<double>(end->usage.ru_utime.tv_sec + end->usage.ru_stime.tv_sec) +
                     static_cast<double>(end->usage.ru_utime.tv_usec + end->usage.ru_stime.tv_usec) / 1e6;
  const bool met = end->usage.ru_maxrss < kMemoryGoalKib;
  std::printf("(d) whole session (menu, 2, a, 20 answers, t, z, 1, Enter, 3, z, 4): maxrss %ld KiB (goal < %ld KiB) %s;\n"
              "    %.2f s, exit status %d, %zu bytes shown, CPU %.3f s (%.2f %% of the session), %ld voluntary "
              "context switches\n",
              end->usage.ru_maxrss, kMemoryGoalKib, Verdict(met), wall,
              WIFEXITED(end->status) ? WEXITSTATUS(end->status) : -1, child.output().size(), cpu, 100 * cpu / wall,
              end->usage.ru_nvcsw);
  return met && WIFEXITED(end->status) && WEXITSTATUS(end->status) == 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const bool start_only = argc > 1 && std::string_view(argv[1]) == "--start-only";
  const int first_arg = start_only ? 2 : 1;
  const std::string binary = argc > first_arg ? argv[first_arg] : SORAMINE_BINARY;
  const bench::Expected menu = bench::MainMenuOnTerminal();
  bool met = bench::MeasureStart(binary, menu);
  if (start_only) return met ? 0 : 1;
  met = bench::MeasureIdleAndPace(binary, menu) && met;
  met = bench::MeasureSession(binary, menu) && met;
  return met ? 0 : 1;
}
