// Peak and current resident memory (VmHWM, VmRSS) over a long run of random keys: the whole
// screen loop, restarted whenever key 4 ends it, for 1,000,000 keys. Once on a
// console that drops all output, once through the terminal adapter (output
// side and key decoder, as the POSIX console uses them, minus the system
// calls), where the per-character caches could grow.
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "app/screen_map.h"
#include "content/content_tables.h"
#include "support/string_platform.h"
#include "terminal/console_core.h"
#include "terminal/key_decoder.h"

namespace bench {
namespace {

constexpr std::uint32_t kSeed = 20240605;
constexpr std::size_t kTotalKeys = 1'000'000;
constexpr std::array<std::size_t, 3> kCheckpoints = {10'000, 100'000, kTotalKeys};
constexpr long kFlatSlackKib = 128;  // a few pages of allocator and stdio noise
constexpr long kMemoryGoalKib = 4 * 1024;

// One key in four is any byte; the rest are keys the screens accept, Enter and the
// answers most often, so that knowledge checks run to their result screen.
class KeyStream {
 public:
  KeyStream() : engine_(kSeed) {}
  std::uint8_t Next() {
    static constexpr std::string_view kAccepted = "\r\r\r\r\r\r1111000022aawwtz3z1b4";
    if (engine_() % 4 == 0) return static_cast<std::uint8_t>(engine_() & 0xFF);
    return static_cast<std::uint8_t>(kAccepted[engine_() % kAccepted.size()]);
  }

 private:
  std::mt19937 engine_;
};

struct Memory {
  long peak_kib;  // VmHWM: unlike getrusage's ru_maxrss, never behind the current size
  long rss_kib;   // VmRSS
};

long StatusField(const std::string& status, const char* name) {
  const std::size_t at = status.find(name);
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + std::strlen(name));
}

Memory MeasureMemory() {
  std::ifstream file("/proc/self/status");
  const std::string status((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return {StatusField(status, "VmHWM:"), StatusField(status, "VmRSS:")};
}

struct Stop {};  // the key budget is spent

// Counts the keys the screens read, notes the memory at each checkpoint, and
// counts the result screens shown (their title is written from its table entry).
class KeyBudget : public screen::Console {
 public:
  explicit KeyBudget(screen::Console& inner) : inner_(inner) {}
  void Write(std::string_view bytes) override {
    if (bytes.data() == content::result_title[0].data()) ++results_;
    inner_.Write(bytes);
  }
  void Echo(std::uint8_t key) override { inner_.Echo(key); }
  std::uint8_t ReadKey() override {
    if (keys_ == kTotalKeys) throw Stop{};
    const std::uint8_t key = inner_.ReadKey();
    ++keys_;
    for (std::size_t i = 0; i < kCheckpoints.size(); ++i) {
      if (keys_ == kCheckpoints[i]) memory_[i] = MeasureMemory();
    }
    return key;
  }
  void Pause() override {
    ++pauses_;
    inner_.Pause();
  }

  std::size_t results() const { return results_; }
  std::size_t pauses() const { return pauses_; }
  const std::array<Memory, kCheckpoints.size()>& memory() const { return memory_; }

 private:
  screen::Console& inner_;
  std::size_t keys_ = 0;
  std::size_t results_ = 0;
  std::size_t pauses_ = 0;
  std::array<Memory, kCheckpoints.size()> memory_{};
};

class DroppingConsole : public screen::Console {
 public:
  void Write(std::string_view) override {}
  void Echo(std::uint8_t) override {}
  std::uint8_t ReadKey() override { return keys_.Next(); }
  void Pause() override {}

 private:
  KeyStream keys_;
};

// The adapter's two halves on random terminal bytes: screen output converted and
// dropped, keys decoded from UTF-8 as typed.
class AdapterConsole : public screen::Console {
 public:
  AdapterConsole()
      : output_(std::make_unique<testing_support::StringPlatform>(written_), terminal::TerminalEncoding::kUtf8,
                std::chrono::nanoseconds::zero()),
        decoder_(terminal::TerminalEncoding::kUtf8) {}
  void Write(std::string_view bytes) override {
    output_.Write(bytes);
    Send();
  }
  void Echo(std::uint8_t key) override {
    output_.Echo(key);
    Send();
  }
  std::uint8_t ReadKey() override {
    while (next_ == keys_.size()) {
      keys_.clear();
      next_ = 0;
      const char byte = static_cast<char>(bytes_.Next());
      decoder_.Feed(std::string_view(&byte, 1), keys_);
    }
    return static_cast<std::uint8_t>(keys_[next_++]);
  }
  void Pause() override {}

 private:
  void Send() {
    output_.Pause();  // no pace: the screen is shown, then dropped
    written_.clear();
  }

  std::string written_;
  terminal::ConsoleCore output_;
  terminal::KeyDecoder decoder_;
  KeyStream bytes_;
  std::string keys_;
  std::size_t next_ = 0;
};

// Runs the program's screens until the budget stops them; returns the number of program ends.
std::size_t RunUntilSpent(KeyBudget& budget) {
  std::size_t ends = 0;
  screen::Session session{budget};
  try {
    for (;;) {
      app::RunScreens(session);
      ++ends;
    }
  } catch (const Stop&) {
  } catch (const screen::InputClosed&) {
  }
  return ends;
}

// Returns false when the peak grew between the first and the last checkpoint.
bool Report(const char* name, const KeyBudget& budget, double seconds, std::size_t ends) {
  std::printf("%s: %zu keys in %.2f s, %zu paced steps, %zu result screens, %zu program ends\n", name, kTotalKeys,
              seconds, budget.pauses(), budget.results(), ends);
  for (std::size_t i = 0; i < kCheckpoints.size(); ++i) {
    std::printf("  after %7zu keys: peak %5ld KiB, now %5ld KiB\n", kCheckpoints[i], budget.memory()[i].peak_kib,
                budget.memory()[i].rss_kib);
  }
  const long growth = budget.memory().back().peak_kib - budget.memory().front().peak_kib;
  const bool flat = growth <= kFlatSlackKib && budget.memory().back().peak_kib < kMemoryGoalKib;
  std::printf("  peak resident growth from 10k to 1M keys: %ld KiB (goal: flat, within %ld KiB, and under %ld KiB) %s\n",
              growth, kFlatSlackKib, kMemoryGoalKib, flat ? "met" : "MISSED");
  return flat;
}

bool TimedRun(const char* name, screen::Console& inner) {
  KeyBudget budget(inner);
  const auto start = std::chrono::steady_clock::now();
  const std::size_t ends = RunUntilSpent(budget);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return Report(name, budget, took.count(), ends);
}

}  // namespace
}  // namespace bench

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("Long run, seed %u\n", bench::kSeed);
  bench::DroppingConsole dropping;
  bool flat = bench::TimedRun("screens on a console that drops output", dropping);
  bench::AdapterConsole adapter;
  flat = bench::TimedRun("through the terminal adapter", adapter) && flat;
  return flat ? 0 : 1;
}
