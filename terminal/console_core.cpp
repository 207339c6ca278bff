#include "terminal/console_core.h"

#include <algorithm>
#include <utility>

namespace terminal {
namespace {

// How far paced text may fall behind and still catch up: more than a browser's
// frame (17 ms) or a scheduler's hiccup, less than a pause a person would see.
constexpr std::chrono::milliseconds kCatchUpLimit{50};

}  // namespace

ConsoleCore::ConsoleCore(std::unique_ptr<ConsolePlatform> platform, TerminalEncoding encoding,
                         std::chrono::nanoseconds pace_step, RestoreSink on_restore)
    : platform_(std::move(platform)),
      pace_step_(pace_step),
      output_(
          encoding,
          [this](std::string_view bytes) {
            ++writes_;
            platform_->WriteAll(bytes);
          },
          [sink = std::move(on_restore)](std::string_view restore) {
            if (sink) sink(restore);
          }),
      decoder_(encoding) {}

void ConsoleCore::Write(std::string_view bytes) { output_.Screen(bytes); }

void ConsoleCore::Echo(std::uint8_t key) { output_.Echo(key); }

std::uint8_t ConsoleCore::ReadKey() {
  Flush();
  while (next_key_ == keys_.size()) FillKeys();
  return static_cast<std::uint8_t>(keys_[next_key_++]);
}

void ConsoleCore::FillKeys() {
  keys_.clear();
  next_key_ = 0;
  // Keys go to the screens only once no escape sequence is held, so the time for
  // its rest runs from its arrival, not from whenever the next key is read.
  while (keys_.empty() || decoder_.HoldsEscapePrefix()) {
    if (decoder_.HoldsEscapePrefix() && !platform_->WaitForInput(kEscapeSequenceWait)) {
      decoder_.Timeout(keys_);
      continue;
    }
    input_.clear();
    if (!platform_->ReadInput(input_)) {
      decoder_.Finish(keys_);  // the last, cut-off character still counts as a key
      if (keys_.empty()) {
        ended_by_input_ = true;
        throw screen::InputClosed();
      }
      return;
    }
    decoder_.Feed(input_, keys_);
  }
}

void ConsoleCore::Pause() {
  Flush();
  if (pace_step_ <= std::chrono::nanoseconds::zero()) return;
  // Steps are timed against deadlines, so wake-up latency and short stalls (a busy
  // machine, a browser drawing a frame) do not add up over a paced text: the steps
  // after a stall come at once until the text is back on time. After a key wait,
  // or a stall long enough to be seen, the pace starts afresh from now.
  const auto now = std::chrono::steady_clock::now();
  if (next_step_ < now - std::max<std::chrono::nanoseconds>(pace_step_, kCatchUpLimit)) next_step_ = now;
  next_step_ += pace_step_;
  platform_->SleepUntil(next_step_);
}

void ConsoleCore::Finish() { output_.Finish(!ended_by_input_); }

}  // namespace terminal
