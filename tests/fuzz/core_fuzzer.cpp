// The console core as the program drives it (screens written, keys read, paced
// steps), on a platform faked at its interface whose terminal the fuzz input
// runs: typed bytes arriving at any moment, resizes to any size, stops, continues,
// end requests and the end of input, interleaved as they come. Checked throughout:
//   - nothing is written while the terminal is given back for a stop, nor after
//     the way out; a continue takes the terminal again and draws everything anew;
//   - the way out gives back the latest exit bytes, which undo autowrap off;
//   - keys come out in the order typed, none lost or twice, when nothing dropped
//     them (no stop, no size notice, no escape sequence whose time could run out);
//   - the screen model stays whole: the cursor on the screen, every double-width
//     character's two halves together.
//
// Input: byte 0 picks the encoding (fuzz_input.h's bits 4-5); then the bytes are
// read as they are needed, by the screens' side (what to write, what to call) and
// by the terminal's (what happens while the core waits, sleeps or reads).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "terminal/console_core.h"
#include "terminal/key_decoder.h"
#include "terminal_bytes.h"

namespace {

using terminal::Platform;
using terminal::TerminalSize;

[[noreturn]] void Fail(const char* rule) {
  std::fprintf(stderr, "core fuzzer: %s\n", rule);
  std::abort();
}

// The fuzz bytes, taken one at a time by whoever needs the next choice; 0 once used up.
class Choices {
 public:
  explicit Choices(std::string_view bytes) : bytes_(bytes) {}
  std::uint8_t Next() { return at_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[at_++]) : 0; }
  std::string_view Take(std::size_t n) {
    const std::string_view taken = bytes_.substr(at_, n);
    at_ += taken.size();
    return taken;
  }
  bool used_up() const { return at_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Thrown by EndHere: the fake's way to not return, as a real end does not.
struct EndedByRequest {};

struct Terminal {
  std::string typed;  // every byte that arrived, in order
  bool dropped_any = false;  // a stop or the size notice may have let keys go
  bool taken = true;
  bool given_back_for_good = false;
  bool drawn_since_taken = true;
  std::string exit_bytes;
};

class FuzzedPlatform : public Platform {
 public:
  FuzzedPlatform(Choices& choices, Terminal& terminal) : c_(choices), t_(terminal) {}

  void WriteAll(std::string_view bytes) override {
    if (!t_.taken || t_.given_back_for_good) Fail("a write while the terminal is given back");
    if (!t_.drawn_since_taken && bytes.find("\x1b[2J") == std::string_view::npos) {
      Fail("the first write after the terminal was taken again is no whole screen");
    }
    t_.drawn_since_taken = true;
  }
  bool ReadInput(std::string& bytes) override {
    if (ended_) return false;
    Happen(bytes, true);
    return !ended_ || !bytes.empty();
  }
  bool ReadArrived(std::string& bytes) override {
    if (ended_) return false;
    if (c_.Next() % 3 == 0) Type(bytes);
    return true;
  }
  InputWait WaitForInput(std::chrono::nanoseconds) override {
    if (c_.used_up()) return InputWait::kNone;  // nobody types any more: every wait runs out
    const std::uint8_t choice = c_.Next() % 4;
    if (choice == 0) {
      Happen(held_, false);
      return InputWait::kInterrupted;
    }
    return choice == 1 && !ended_ ? InputWait::kReady : InputWait::kNone;
  }
  void SleepUntil(std::chrono::steady_clock::time_point) override {
    if (c_.Next() % 8 == 0) Happen(held_, false);
  }
  Events TakeEvents() override {
    const Events taken = pending_;
    pending_ = {};
    return taken;
  }
  std::optional<TerminalSize> Size() override { return size_; }
  void StopHere() override {
    t_.taken = false;  // already so when a stop comes again before the continue
    t_.dropped_any = true;
    // Stopped: what happens meanwhile is recorded; the continue comes with it.
    if (c_.Next() % 2 == 0) Happen(held_, false);
    pending_.continued = true;
  }
  void TakeAgain() override {
    if (t_.given_back_for_good) Fail("the terminal taken again after the way out");
    if (!t_.taken) t_.drawn_since_taken = false;
    t_.taken = true;
  }
  void EndHere() override {
    GiveBack();
    throw EndedByRequest{};
  }
  void KeepExitBytes(std::string_view bytes) override { t_.exit_bytes = bytes; }
  void GiveBack() override {
    if (t_.given_back_for_good) Fail("the terminal given back twice");
    t_.given_back_for_good = true;
  }

  // Typed bytes the core did not ask for yet: they come with its next read.
  std::string held_;

 private:
  void Type(std::string& bytes) {
    const std::string_view typed = c_.Take(c_.Next() % 24);
    bytes.append(held_);
    bytes.append(typed);
    t_.typed.append(held_);
    t_.typed.append(typed);
    held_.clear();
  }
  // One thing the terminal does; typed bytes go to `bytes` at once when the core
  // reads, else they wait for its next read.
  void Happen(std::string& bytes, bool reading) {
    if (c_.used_up()) {
      ended_ = true;
      return;
    }
    switch (c_.Next() % 8) {
      case 0: {
        const int rows = 1 + c_.Next() % 40;
        const int cols = 1 + c_.Next() % 120;
        size_ = TerminalSize{rows, cols};
        if (rows < 24 || cols < 80) t_.dropped_any = true;
        pending_.resized = true;
        break;
      }
      case 1: pending_.stop = true; break;
      case 2: pending_.continued = true; break;
      case 3:
        if (c_.Next() % 4 == 0) pending_.end = true;
        break;
      default:
        if (reading) {
          Type(bytes);
        } else {
          const std::string_view typed = c_.Take(c_.Next() % 24);
          held_.append(typed);
        }
        break;
    }
  }

  Choices& c_;
  Terminal& t_;
  Events pending_;
  std::optional<TerminalSize> size_ = TerminalSize{25, 80};
  bool ended_ = false;
};

// Pieces of the screens' stream in Shift_JIS, as the console operations write them.
constexpr std::string_view kPieces[] = {
    "\x1b[2J",     "\x1b[5;5H",       "\x1b[24;1H",       "\x1b[0m",        "\x1b[5;44m",  "\x1b[4;37m",
    "\x1b[?7l",    "\x1b[?7h",        "\x07",             "\r\n",           "\x1b[B",      "\x1b[2D",
    "menu ",       "\x82\xa0\x82\xa2", "\x86\xa2\x86\xa4", "\x81\x99\x81\x9a", "\xb1\xb2", "\x1b[12;79H\x82\xa0",
};

constexpr std::string_view kNotice[terminal::kSizeNoticePieces] = {"small", "need ", "now ", "x", "y", " more", "wider"};

// The keys as the core read them; the keys of all typed bytes, decoded whole.
void CheckOrder(const std::string& read, const Terminal& t, terminal::TerminalEncoding encoding) {
  if (t.dropped_any || t.typed.find_first_of("\x1b\x9b") != std::string::npos) return;
  terminal::KeyDecoder decoder(encoding);
  std::string all;
  decoder.Feed(t.typed, all);
  decoder.Finish(all);
  if (all.compare(0, read.size(), read) != 0) Fail("keys out of the order typed, lost or twice");
}

void CheckModel(const terminal::ScreenModel& model) {
  using Part = terminal::ScreenModel::Part;
  const terminal::CellPos at = model.cursor();
  if (at.row < 1 || at.row > terminal::ScreenModel::kRows || at.col < 1 || at.col > terminal::ScreenModel::kCols + 1) {
    Fail("the model's cursor off the screen");
  }
  for (int row = 1; row <= terminal::ScreenModel::kRows; ++row) {
    for (int col = 1; col <= terminal::ScreenModel::kCols; ++col) {
      const auto& cell = model.At(row, col);
      if (cell.part == Part::kLeft &&
          (col == terminal::ScreenModel::kCols || model.At(row, col + 1).part != Part::kRight ||
           model.At(row, col + 1).code != cell.code)) {
        Fail("a left half without its right half");
      }
      if (cell.part == Part::kRight && (col == 1 || model.At(row, col - 1).part != Part::kLeft)) {
        Fail("a right half without its left half");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fuzz::FuzzInput input = fuzz::ReadFuzzInput(data, 1);
  Choices choices(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  Terminal terminal;
  auto platform = std::make_unique<FuzzedPlatform>(choices, terminal);
  terminal::ConsoleCore core(std::move(platform), input.encoding, std::chrono::nanoseconds(1));
  core.SetSizeNoticeText(kNotice);
  std::string keys;
  bool model_autowrap_off = false;
  try {
    try {
      for (int step = 0; step < 2000 && !choices.used_up(); ++step) {
        const std::uint8_t choice = choices.Next();
        switch (choice % 4) {
          case 0: keys += static_cast<char>(core.ReadKey()); break;
          case 1: core.Pause(); break;
          case 2: core.Echo(static_cast<std::uint8_t>(keys.empty() ? 'x' : keys.back())); break;
          default: core.Write(kPieces[(choice >> 2) % std::size(kPieces)]); break;
        }
        CheckModel(core.screen_model());
      }
      for (;;) keys += static_cast<char>(core.ReadKey());  // to the end of input
    } catch (const screen::InputClosed&) {
    }
    model_autowrap_off = core.screen_model().autowrap_off();
    core.Finish(false);
  } catch (const EndedByRequest&) {
    model_autowrap_off = core.screen_model().autowrap_off();
  }
  if (!terminal.given_back_for_good) Fail("the way out did not give the terminal back");
  if (model_autowrap_off && terminal.exit_bytes.find("\x1b[?7h") == std::string::npos) {
    Fail("exit bytes that leave autowrap off");
  }
  CheckOrder(keys, terminal, input.encoding);
  return 0;
}
