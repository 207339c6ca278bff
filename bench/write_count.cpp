// Writes to the terminal per screen against the count the output rules give: one
// at each pause step, each key read, each echo and the exit, wherever the screen has
// changed since the last one. The real console on the POSIX platform (pace step 0,
// output to /dev/null, keys from a filled pipe) counts its writes; the same screens
// on a recording console, read into a screen model of their own, give the flush
// points and whether the screen changed at each. Fewer writes fail as surely as
// more: paced text sent in one piece no longer types itself in.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/screen_map.h"
#include "support/model_feed.h"
#include "support/recording_console.h"
#include "terminal/console_core.h"
#include "terminal/posix/posix_platform.h"

namespace bench {
namespace {

using screen::ScreenId;

// What a person can see of a screen model: every cell, the cursor, the modes and
// the bells rung.
struct Seen {
  std::vector<terminal::ScreenModel::Cell> cells;
  terminal::CellPos cursor{1, 1};
  bool autowrap_off = false;
  bool cursor_hidden = false;
  bool operator==(const Seen&) const = default;
};

Seen SeenOf(const terminal::ScreenModel& model) {
  Seen seen;
  for (int row = 1; row <= terminal::ScreenModel::kRows; ++row) {
    for (int col = 1; col <= terminal::ScreenModel::kCols; ++col) seen.cells.push_back(model.At(row, col));
  }
  seen.cursor = model.cursor();
  seen.autowrap_off = model.autowrap_off();
  seen.cursor_hidden = model.cursor_hidden();
  return seen;
}

// Passes everything on and notes the flush points the output rules name, and at
// which of them the screen has changed.
class FlushPointCounter : public screen::Console {
 public:
  explicit FlushPointCounter(screen::Console& inner) : inner_(inner), feed_(model_) {}
  void Write(std::string_view bytes) override {
    feed_.Write(bytes);
    inner_.Write(bytes);
  }
  void Echo(std::uint8_t key) override {
    feed_.Echo(key);
    inner_.Echo(key);
    FlushPoint();
    ++echoes_;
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
  // The exit is a flush point too.
  void Finish() {
    feed_.Finish();
    FlushPoint();
  }
  std::size_t pauses() const { return pauses_; }
  std::size_t key_reads() const { return key_reads_; }
  std::size_t echoes() const { return echoes_; }
  std::size_t changed() const { return changed_; }

 private:
  void FlushPoint() {
    Seen now = SeenOf(model_);
    if (now != seen_ || model_.bells() > 0) ++changed_;
    seen_ = std::move(now);
    model_.Shown();
  }
  screen::Console& inner_;
  terminal::ScreenModel model_;
  testing_support::ModelFeed feed_;
  Seen seen_ = SeenOf(terminal::ScreenModel());
  std::size_t pauses_ = 0;
  std::size_t key_reads_ = 0;
  std::size_t echoes_ = 0;
  std::size_t changed_ = 0;
};

// The POSIX platform, its writes counted.
class CountingPlatform : public terminal::PosixPlatform {
 public:
  CountingPlatform(int in, int out, std::size_t& writes) : PosixPlatform(in, out), writes_(writes) {}
  void WriteAll(std::string_view bytes) override {
    ++writes_;
    PosixPlatform::WriteAll(bytes);
  }

 private:
  std::size_t& writes_;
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
  std::size_t writes = 0;
  terminal::ConsoleCore terminal(std::make_unique<CountingPlatform>(in, out, writes), terminal::TerminalEncoding::kUtf8,
                                 std::chrono::nanoseconds(0));
  Play(s, terminal);
  terminal.Finish(s.screens.empty());
  points.Finish();
  close(in);
  close(out);

  const std::size_t flush_points = points.pauses() + points.key_reads() + points.echoes() + 1;
  const std::size_t expected = points.changed();
  const char* verdict = writes == expected ? "met" : writes < expected ? "FEWER" : "MORE";
  std::printf("%-22s %7zu %7zu %9zu %7zu %12zu %8zu  %s\n", s.name, writes, points.pauses(), points.key_reads(),
              points.echoes(), flush_points, expected, verdict);
  return writes == expected;
}

}  // namespace
}  // namespace bench

int main() {
  std::printf("Writes to the terminal per screen (goal: writes = expected, the flush points where the screen\n"
              "changed; flush points = pauses + key reads + echoes + the exit)\n");
  std::printf("%-22s %7s %7s %9s %7s %12s %8s  %s\n", "scenario", "writes", "pauses", "key_reads", "echoes",
              "flush_points", "expected", "goal");
  bool all_met = true;
  for (const bench::Scenario& s : bench::Scenarios()) all_met = bench::Report(s) && all_met;
  return all_met ? 0 : 1;
}
