// A million seeded random keys through the whole screen loop, judged only by what
// the screens write: each screen opens with its clear (the result prompt with its
// own line), every result shows the number of 1 answers the screens took, and
// neither memory nor call depth grows with the length of the run.
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "app/screen_map.h"
#include "content/content_tables.h"
#include "support/old_console_screen.h"

#if defined(__SANITIZE_ADDRESS__)
#define SORAMINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORAMINE_ASAN 1
#endif
#endif

#ifdef SORAMINE_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace app {
namespace {

// Sanitizer builds run about twenty times slower; a fifth of the keys still covers
// thousands of knowledge checks there.
#ifdef SORAMINE_ASAN
constexpr std::size_t kKeyCount = 200'000;
#else
constexpr std::size_t kKeyCount = 1'000'000;
#endif
constexpr std::size_t kWarmUpKeys = kKeyCount / 10;  // statics and caches are built by then

constexpr std::string_view kClear = "\x1b[2J";
constexpr char kBell = 7;
constexpr char kEnter = '\r';

// What a screen shows while it waits for a key, told by the text written last.
enum class Shown { kMainMenu, kPreface, kDiagnosisMenu, kGlossary, kNextPrompt, kItem, kResult, kUnknown };

// A paced text loses an odd last byte.
std::string_view PacedText(std::string_view text) { return text.substr(0, text.size() & ~std::size_t{1}); }

struct PromptRow {
  std::string_view last_text;
  Shown shown;
  bool echoes;  // whether the screen shows the key it read
};

const std::array<PromptRow, 7>& PromptRows() {
  static const std::array<PromptRow, 7> rows = {{
      {content::main_menu_prompt[0], Shown::kMainMenu, false},
      {content::preface_return_hint[0], Shown::kPreface, true},
      {PacedText(content::diagnosis_prompts[1]), Shown::kDiagnosisMenu, true},
      {content::glossary_hint[0], Shown::kGlossary, true},
      {content::quiz_next_question_prompt[0], Shown::kNextPrompt, true},
      {content::quiz_answer_prompt[1], Shown::kItem, true},
      {content::result_prompt[0], Shown::kResult, false},
  }};
  return rows;
}

const PromptRow* RowFor(std::string_view screen) {
  for (const PromptRow& row : PromptRows()) {
    if (screen.ends_with(row.last_text)) return &row;
  }
  return nullptr;
}

// The item number as the item's first explanation line shows it: full-width digits
// at row 8, column 1 (Shift_JIS 82 4F..82 58), then "．".
int ShownItemNumber(std::string_view screen) {
  const std::size_t at = screen.find("\x1b[8;1H");
  if (at == std::string_view::npos) return 0;
  int number = 0;
  for (std::size_t i = at + 6; i + 1 < screen.size(); i += 2) {
    const auto lead = static_cast<unsigned char>(screen[i]);
    const auto trail = static_cast<unsigned char>(screen[i + 1]);
    if (lead != 0x82 || trail < 0x4F || trail > 0x58) return screen.substr(i, 2) == "\x81\x44" ? number : 0;
    number = number * 10 + (trail - 0x4F);
  }
  return 0;
}

// The score as the result screen shows it: the label at row 3, column 10, the
// number right behind it.
std::optional<int> ShownScore(std::string_view screen) {
  testing_support::OldConsoleScreen model;
  model.Feed(screen);
  const std::string_view label = content::result_score_label[0];
  if (model.Text(3, 10, static_cast<int>(label.size())) != label) return std::nullopt;
  const std::string digits = model.Text(3, 10 + static_cast<int>(label.size()), 3);
  if (digits[0] < '0' || digits[0] > '9') return std::nullopt;
  return std::atoi(digits.c_str());
}

struct StopRun {};  // thrown out of the screens at the first broken rule

// Live heap bytes, without what the allocator keeps free for later.
std::size_t LiveHeapBytes() {
#ifdef SORAMINE_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // in the heap arenas, and blocks mapped on their own
#endif
}

long MaxResidentKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Seeded choices; the standard's distributions differ between libraries, this does not.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}
  std::uint8_t Byte() { return static_cast<std::uint8_t>(engine_() >> 56); }
  bool OneIn(unsigned n) { return engine_() % n == 0; }
  bool Chance(double p) { return static_cast<double>(engine_() >> 11) * 0x1.0p-53 < p; }
  double Unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

// Mostly the keys that lead on, so checks run to their end; one key in ten any byte.
class KeyScript {
 public:
  explicit KeyScript(std::uint64_t seed) : dice_(seed) {}

  void NewRun() { ones_share_ = dice_.Unit(); }  // from all 0 to all 1 over the runs

  std::uint8_t KeyFor(Shown shown) {
    if (dice_.OneIn(10)) return dice_.Byte();
    switch (shown) {
      case Shown::kMainMenu: return Pick({{'2', 90}, {'3', 5}, {'1', 3}, {'4', 2}});
      case Shown::kDiagnosisMenu: return Pick({{'a', 94}, {'b', 3}, {'z', 3}});
      case Shown::kGlossary: return 'z';
      case Shown::kItem: return dice_.Chance(ones_share_) ? '1' : '0';
      case Shown::kResult: return Pick({{'w', 70}, {'t', 30}});
      default: return kEnter;
    }
  }

 private:
  struct Weighted {
    std::uint8_t key;
    unsigned weight;
  };
  std::uint8_t Pick(std::initializer_list<Weighted> keys) {
    unsigned roll = static_cast<unsigned>(dice_.Byte()) * 100 / 256;
    for (const Weighted& k : keys) {
      if (roll < k.weight) return k.key;
      roll -= k.weight;
    }
    return keys.begin()->key;
  }

  Dice dice_;
  double ones_share_ = 0.5;
};

// Where a key leads, told from the screen that read it; items carry their number.
struct Expected {
  Shown shown;
  int item = 0;
};

Expected Next(Shown shown, int item, std::uint8_t key) {
  switch (shown) {
    case Shown::kMainMenu:
      if (key == '1') return {Shown::kPreface};
      if (key == '2') return {Shown::kDiagnosisMenu};
      if (key == '3') return {Shown::kGlossary};
      if (key == '4') return {Shown::kUnknown};  // the closing note, then the end
      return {Shown::kMainMenu};
    case Shown::kPreface: return {key == kEnter ? Shown::kMainMenu : Shown::kPreface};
    case Shown::kDiagnosisMenu:
      if (key == 'a') return {Shown::kItem, 1};
      if (key == 'b') return {Shown::kGlossary};
      if (key == 'z') return {Shown::kMainMenu};
      return {Shown::kDiagnosisMenu};
    case Shown::kGlossary: return {key == 'z' ? Shown::kMainMenu : Shown::kGlossary};
    case Shown::kNextPrompt: return key == kEnter ? Expected{Shown::kItem, item} : Expected{Shown::kNextPrompt, item};
    case Shown::kItem: {
      const bool answer = key == '0' || key == '1';
      if (answer && item == 20) return {Shown::kResult};
      if (answer) return {Shown::kNextPrompt, item + 1};
      return item == 1 ? Expected{Shown::kItem, 1} : Expected{Shown::kNextPrompt, item};
    }
    case Shown::kResult:
      if (key == 't') return {Shown::kGlossary};
      if (key == 'w') return {Shown::kMainMenu};
      return {Shown::kResult};
    case Shown::kUnknown: break;
  }
  return {Shown::kUnknown};
}

struct Figures {
  std::size_t keys = 0;
  std::size_t results = 0;
  std::array<std::size_t, 21> scores{};
  std::array<bool, 256> key_seen{};
  std::size_t sessions = 0;
  std::size_t largest_screen = 0;
  std::size_t heap_after_warm_up = 0;
  long rss_after_warm_up_kib = 0;
  std::size_t heap_at_end = 0;
  long rss_at_end_kib = 0;
  std::uintptr_t deepest = UINTPTR_MAX;  // lowest frame address at a key read
};

// Keeps only the bytes since the last key read, judges them when the next key is
// asked for, and answers with the script's key.
class TrackingConsole : public screen::Console {
 public:
  TrackingConsole(std::uint64_t seed, Figures& figures) : script_(seed), figures_(figures) {}

  void Write(std::string_view bytes) override { screen_.append(bytes); }
  void Echo(std::uint8_t key) override {
    if (!screen_.empty() || echo_) Fail("an echo that does not follow its key read at once");
    echo_ = key;
  }
  void Pause() override {}

  std::uint8_t ReadKey() override {
    if (figures_.keys == kKeyCount) {
      NoteEnd();
      throw screen::InputClosed();
    }
    const PromptRow* row = RowFor(screen_);
    if (row == nullptr) Fail("a key read after a screen that ends in no prompt");
    now_ = Judge(row->shown);
    CheckDepth(row->shown);
    echoes_ = row->echoes;
    key_ = script_.KeyFor(now_.shown);
    NoteFigures();
    screen_.clear();
    echo_.reset();
    return key_;
  }

  // The closing note: what the last key (4) led to before the loop ended.
  void SessionEnded() {
    CheckEcho();
    if (Next(now_.shown, now_.item, key_).shown != Shown::kUnknown) Fail("the loop ended without key 4 at the menu");
    if (!StartsWithClear(screen_) || !screen_.ends_with("\x1b[0m")) Fail("the closing note is not a whole screen");
    screen_.clear();
    now_ = {Shown::kUnknown};
    ++figures_.sessions;
  }

  const std::string& failure() const { return failure_; }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    failure_ = what + " (after key " + std::to_string(figures_.keys) + ", screen of " +
               std::to_string(screen_.size()) + " bytes)";
    throw StopRun{};
  }

  static bool StartsWithClear(std::string_view screen) {
    for (int bells = 0; bells < 2 && !screen.empty() && screen[0] == kBell; ++bells) screen.remove_prefix(1);
    return screen.starts_with(kClear);
  }

  // One loop runs the screens, so a screen waits for its key at the same stack
  // depth every time it is shown.
  void CheckDepth(Shown shown) {
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    std::uintptr_t& first = frame_at_key_read_[static_cast<std::size_t>(shown)];
    if (first == 0) first = frame;
    if (frame != first) Fail("a key read at another stack depth than the first time on this screen");
  }

  void CheckEcho() {
    if (now_.shown == Shown::kUnknown) return;
    if (echoes_ ? echo_ != key_ : echo_.has_value()) Fail("the key's echo is not as that screen shows keys");
  }

  void CheckOpening(const Expected& expected) {
    if (now_.shown == Shown::kResult && expected.shown == Shown::kResult) {
      std::string prompt_line(1, kBell);
      prompt_line.append("\x1b[0m\x1b[24;5H").append(content::result_prompt[0]);
      if (screen_ != prompt_line) Fail("the result prompt is not redrawn as its own line");
    } else if (!StartsWithClear(screen_)) {
      Fail("a screen that does not open with its clear");
    }
  }

  // The screen now shown against the last key; returns it, items with the number
  // they show (a next-question prompt with the item it leads to).
  Expected Judge(Shown shown) {
    if (now_.shown == Shown::kUnknown) {
      if (shown != Shown::kMainMenu || !StartsWithClear(screen_)) Fail("a session that does not open with the menu");
      return {shown};
    }
    CheckEcho();
    const Expected expected = Next(now_.shown, now_.item, key_);
    const int item = shown == Shown::kItem ? ShownItemNumber(screen_) : expected.item;
    if (shown != expected.shown || item != expected.item) Fail("a key that led to the wrong screen");
    CheckOpening(expected);
    TrackAnswers(shown, item);
    return {shown, item};
  }

  // Counts accepted answers from what the screens show: the next item's number
  // (or the result) after an answer means the screens took it.
  void TrackAnswers(Shown shown, int item) {
    if (now_.shown == Shown::kDiagnosisMenu && shown == Shown::kItem) {
      tracked_ = {};
      script_.NewRun();
    }
    if (now_.shown == Shown::kItem && (shown == Shown::kResult || item == now_.item + 1)) {
      ++tracked_.answered;
      if (echo_ == '1') ++tracked_.ones;
    }
    if (shown == Shown::kResult && now_.shown == Shown::kItem) CheckScore();
  }

  void CheckScore() {
    const std::optional<int> score = ShownScore(screen_);
    if (tracked_.answered != 20) Fail("a result after " + std::to_string(tracked_.answered) + " answers");
    if (score != tracked_.ones) {
      Fail("a result showing " + (score ? std::to_string(*score) : std::string("no score")) + " after " +
           std::to_string(tracked_.ones) + " accepted 1 answers");
    }
    ++figures_.results;
    ++figures_.scores[static_cast<std::size_t>(*score)];
  }

  void NoteFigures() {
    figures_.key_seen[key_] = true;
    figures_.largest_screen = std::max(figures_.largest_screen, screen_.capacity());
    figures_.deepest = std::min(figures_.deepest, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
    if (++figures_.keys == kWarmUpKeys) {
      figures_.heap_after_warm_up = LiveHeapBytes();
      figures_.rss_after_warm_up_kib = MaxResidentKib();
    }
  }

  void NoteEnd() {
    figures_.heap_at_end = LiveHeapBytes();
    figures_.rss_at_end_kib = MaxResidentKib();
  }

  struct Run {
    int answered = 0;
    int ones = 0;
  };

  KeyScript script_;
  Figures& figures_;
  std::string screen_;
  std::optional<std::uint8_t> echo_;
  Expected now_{Shown::kUnknown};
  bool echoes_ = false;
  std::uint8_t key_ = 0;
  Run tracked_;
  std::array<std::uintptr_t, 8> frame_at_key_read_{};
  std::string failure_;
};

struct LongRun {
  std::uint64_t seed;
  Figures figures;
  std::string failure;
  std::uintptr_t stack_top = 0;
};

// Sessions one after another (key 4 ends one) until the keys are used up.
void* RunSessions(void* arg) {
  auto& run = *static_cast<LongRun*>(arg);
  run.stack_top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  TrackingConsole con(run.seed, run.figures);
  try {
    for (;;) {
      Session session{con};
      RunScreens(session);
      con.SessionEnded();
    }
  } catch (const screen::InputClosed&) {
  } catch (const StopRun&) {
    run.failure = con.failure();
  }
  return nullptr;
}

// A fresh seed every run, or the one SORAMINE_SEED gives; nullopt when it is no number.
std::optional<std::uint64_t> ChosenSeed() {
  const char* given = std::getenv("SORAMINE_SEED");
  if (given == nullptr || *given == '\0') {
    return (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
  }
  char* end = nullptr;
  const std::uint64_t seed = std::strtoull(given, &end, 0);
  if (*end != '\0') return std::nullopt;
  return seed;
}

TEST(LongSession, AMillionRandomKeysKeepEveryScreenAndScoreRight) {
  const std::optional<std::uint64_t> seed = ChosenSeed();
  ASSERT_TRUE(seed.has_value()) << "SORAMINE_SEED is no number: " << std::getenv("SORAMINE_SEED");
  LongRun run{*seed, {}, {}};
  // Printed before the run too, so that a crash or a time-out still names its seed.
  const std::string replay = "seed " + std::to_string(run.seed) + " (SORAMINE_SEED=" + std::to_string(run.seed) +
                             " replays it)";
  std::printf("%s\n", replay.c_str());
  std::fflush(stdout);
  SCOPED_TRACE(replay);

  // 1 MiB of stack holds a few thousand screens that call one another, not a million.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, RunSessions, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);

  const Figures& f = run.figures;
  ASSERT_EQ(run.failure, "");
  std::printf("%zu keys: %zu sessions, %zu results; largest screen %zu B; live heap %zu -> %zu B; "
              "max RSS %ld -> %ld KiB; stack at a key read %zu B\n",
              f.keys, f.sessions, f.results, f.largest_screen, f.heap_after_warm_up, f.heap_at_end,
              f.rss_after_warm_up_kib, f.rss_at_end_kib, static_cast<std::size_t>(run.stack_top - f.deepest));
  EXPECT_EQ(f.keys, kKeyCount);
  EXPECT_GT(f.results, kKeyCount / 100) << "knowledge checks that ran to their end";
  EXPECT_GT(f.scores[0], 0u);
  EXPECT_GT(f.scores[20], 0u);
  EXPECT_GT(f.sessions, 0u) << "sessions ended with key 4";
  for (int b = 0; b < 256; ++b) EXPECT_TRUE(f.key_seen[static_cast<std::size_t>(b)]) << "key byte " << b;

  // Flat: the console holds one screen, and nothing else grows after the warm-up.
  EXPECT_LT(f.largest_screen, 16u * 1024);
  EXPECT_LT(f.heap_at_end, f.heap_after_warm_up + 8 * 1024);
#ifndef SORAMINE_ASAN  // the sanitizer's quarantine keeps freed memory resident on purpose
  EXPECT_LE(f.rss_at_end_kib, f.rss_after_warm_up_kib + 1024);
#endif
  EXPECT_LT(run.stack_top - f.deepest, 64u * 1024) << "stack in use at a key read";
}

}  // namespace
}  // namespace app
