// Writes to the terminal per screen against the count the output rules give: one
// before each pause step, each key read and the exit, wherever output is gathered
// there. The real TerminalConsole (pace step 0, output to /dev/null, keys from a
// filled pipe) counts its writes; the same screens on a recording console give the
// flush points and whether anything is gathered at each. Fewer writes fail as
// surely as more: paced text sent in one piece no longer types itself in.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/screen_map.h"
#include "support/recording_console.h"
#include "terminal/posix/terminal_console.h"

namespace bench {
namespace {

using screen::ScreenId;

// Passes everything on and notes the flush points the output rules name.
class FlushPointCounter : public screen::Console {
 public:
  explicit FlushPointCounter(screen::Console& inner) : inner_(inner) {}
  void Write(std::string_view bytes) override {
    pending_ += bytes.size();
    inner_.Write(bytes);
  }
  void Echo(std::uint8_t key) override {
    ++pending_;
    inner_.Echo(key);
  }
  std::uint8_t ReadKey() override {
    FlushPoint();
    ++key_reads_;
    return inner_.ReadKey();
  }
  void Pause() override {
    FlushPoint();
    ++pauses_;
    inner_.Pause();
  }
  std::size_t pauses() const { return pauses_; }
  std::size_t key_reads() const { return key_reads_; }
  std::size_t empty_flush_points() const { return empty_; }
  bool pending_at_exit() const { return pending_ != 0; }

 private:
  void FlushPoint() {
    if (pending_ == 0) ++empty_;
    pending_ = 0;
  }
  screen::Console& inner_;
  std::size_t pending_ = 0;
  std::size_t pauses_ = 0;
  std::size_t key_reads_ = 0;
  std::size_t empty_ = 0;
};

struct Scenario {
  const char* name;
  std::vector<ScreenId> screens;  // each run once, in order; empty: the whole program from the main menu
  std::string keys;
};

std::string TwentyAnswers() {
  std::string keys = "1";
  for (int i = 1; i < 20; ++i) keys += "\r1";
  return keys;
}

std::vector<Scenario> Scenarios() {
  return {
      {"main menu", {ScreenId::kMainMenu}, "1"},
      {"preface", {ScreenId::kPreface}, "\r"},
      {"glossary", {ScreenId::kGlossary}, "z"},
      {"knowledge check", {ScreenId::kDiagnosisMenu, ScreenId::kQuizRun, ScreenId::kScoreVerdict,
                           ScreenId::kResultPrompt}, "a" + TwentyAnswers() + "w"},
      {"whole session to exit", {}, "2a" + TwentyAnswers() + "tz1\r3z4"},
  };
}

void Play(const Scenario& s, screen::Console& con) {
  screen::Session session{con};
  if (s.screens.empty()) {
    app::RunScreens(session);
    return;
  }
  for (ScreenId id : s.screens) app::ScreenFor(id)(session);
}

int KeyPipe(const std::string& keys) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const bool whole = write(fds[1], keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  close(fds[1]);
  if (!whole) {
    close(fds[0]);
    return -1;
  }
  return fds[0];
}

// Returns false when the count is not the expected one.
bool Report(const Scenario& s) {
  screen::RecordingConsole recording(s.keys);
  FlushPointCounter points(recording);
  Play(s, points);

  const int in = KeyPipe(s.keys);
  const int out = open("/dev/null", O_WRONLY);
  if (in < 0 || out < 0) {
    std::perror("write_count");
    return false;
  }
  terminal::TerminalConsole terminal(in, out, terminal::TerminalEncoding::kUtf8, std::chrono::nanoseconds(0), nullptr);
  Play(s, terminal);
  terminal.Finish(s.screens.empty());
  close(in);
  close(out);

  const std::size_t exit_write = points.pending_at_exit() ? 1 : 0;
  const std::size_t flush_points = points.pauses() + points.key_reads() + exit_write;
  const std::size_t expected = flush_points - points.empty_flush_points();
  const std::size_t writes = terminal.writes();
  const char* verdict = writes == expected ? "met" : writes < expected ? "FEWER" : "MORE";
  std::printf("%-22s %7zu %7zu %9zu %5zu %12zu %8zu  %s\n", s.name, writes, points.pauses(), points.key_reads(),
              exit_write, flush_points, expected, verdict);
  return writes == expected;
}

}  // namespace
}  // namespace bench

int main() {
  std::printf("Writes to the terminal per screen (goal: writes = expected, the flush points with output gathered;\n"
              "flush points = pauses + key reads + exit)\n");
  std::printf("%-22s %7s %7s %9s %5s %12s %8s  %s\n", "scenario", "writes", "pauses", "key_reads", "exit",
              "flush_points", "expected", "goal");
  bool all_met = true;
  for (const bench::Scenario& s : bench::Scenarios()) all_met = bench::Report(s) && all_met;
  return all_met ? 0 : 1;
}
