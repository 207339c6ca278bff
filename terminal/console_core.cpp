#include "terminal/console_core.h"

#include <algorithm>
#include <utility>

namespace terminal {
namespace {

// How far paced text may fall behind and still catch up: more than a browser's
// frame (17 ms) or a scheduler's hiccup, less than a pause a person would see.
constexpr std::chrono::milliseconds kCatchUpLimit{50};
using Events = Platform::Events;
using InputWait = Platform::InputWait;

}  // namespace

ConsoleCore::ConsoleCore(std::unique_ptr<Platform> platform, TerminalEncoding encoding,
                         std::chrono::nanoseconds pace_step, EscapeSide::Clears clears)
    : platform_(std::move(platform)),
      pace_step_(pace_step),
      side_(std::make_unique<EscapeSide>(*platform_, encoding, clears)),
      decoder_(encoding) {}

ConsoleCore::ConsoleCore(std::unique_ptr<Platform> platform, std::unique_ptr<OutputSide> side,
                         TerminalEncoding encoding, std::chrono::nanoseconds pace_step)
    : platform_(std::move(platform)), pace_step_(pace_step), side_(std::move(side)), decoder_(encoding) {}

void ConsoleCore::SetSizeNoticeText(SizeNoticeText text) { std::copy(text.begin(), text.end(), notice_text_.begin()); }

// The model follows the screens' stream as it is written; it is shown at the points
// a person could see it.
void ConsoleCore::Write(std::string_view bytes) { reader_.Read(bytes, model_); }

// An echo is seen as it is typed, before whatever the screens answer to the key.
void ConsoleCore::Echo(std::uint8_t key) {
  reader_.ReadEcho(key, model_);
  Show();
}

std::uint8_t ConsoleCore::ReadKey() {
  Show();
  while (next_key_ == keys_.size()) FillKeys();
  return static_cast<std::uint8_t>(keys_[next_key_++]);
}

// Input is taken as it comes, into the program's own queue of keys, at every
// paced step: the terminal's own queue (4 KB on Linux) never fills while a screen
// types itself in, so a break or stop key behind a paste still reaches the
// terminal's line discipline and acts at once. The keys keep their order. The
// step's sleep ends early when input comes; the caller sleeps again.
void ConsoleCore::SleepTakingInput() {
  if (input_ended_) {
    platform_->SleepUntil(next_step_);
    return;
  }
  if (next_key_ == keys_.size()) DropQueuedKeys();  // all read: the queue starts afresh
  input_.clear();
  input_ended_ = !platform_->SleepTakingInput(next_step_, input_);
  decoder_.Feed(input_, keys_);
}

void ConsoleCore::DropQueuedKeys() {
  keys_.clear();
  next_key_ = 0;
}

void ConsoleCore::FillKeys() {
  keys_.clear();
  next_key_ = 0;
  // Keys go to the screens only once no escape sequence is held, so the time for
  // its rest runs from its arrival, not from whenever the next key is read.
  while (keys_.empty() || decoder_.HoldsEscapePrefix()) {
    if (decoder_.HoldsEscapePrefix() && !EscapeRestCame()) {
      decoder_.Timeout(keys_);
      continue;
    }
    input_.clear();
    if (input_ended_ || !platform_->ReadInput(input_)) {
      input_ended_ = true;
      decoder_.Finish(keys_);  // the last, cut-off character still counts as a key
      if (keys_.empty()) throw screen::InputClosed();
      return;
    }
    decoder_.Feed(input_, keys_);
    HandleEvents();
  }
}

// The rest of a sequence has its time from the arrival of its start; signals on
// the way are acted on (a resize redraws) and the wait goes on for what is left.
bool ConsoleCore::EscapeRestCame() {
  const auto deadline = std::chrono::steady_clock::now() + kEscapeSequenceWait;
  std::chrono::nanoseconds limit = kEscapeSequenceWait;
  for (;;) {
    const InputWait waited = platform_->WaitForInput(limit);
    if (waited != InputWait::kInterrupted) return waited == InputWait::kReady;
    HandleEvents();
    limit = std::max<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now(), {});
  }
}

void ConsoleCore::Pause() {
  Show();
  if (pace_step_ <= std::chrono::nanoseconds::zero()) return;
  // Steps are timed against deadlines, so wake-up latency and short stalls (a busy
  // machine, a browser drawing a frame) do not add up over a paced text: the steps
  // after a stall come at once until the text is back on time. After a key wait,
  // a stop, the size notice or a stall long enough to be seen, the pace starts
  // afresh from now.
  const auto now = std::chrono::steady_clock::now();
  if (next_step_ < now - std::max<std::chrono::nanoseconds>(pace_step_, kCatchUpLimit)) next_step_ = now;
  next_step_ += pace_step_;
  do {
    SleepTakingInput();
    HandleEvents();
  } while (std::chrono::steady_clock::now() < next_step_);
}

void ConsoleCore::Finish(bool closing_note_shown) {
  try {
    HandleEvents();
  } catch (const screen::InputClosed&) {
    // The size notice ended by the end of input: the way out starts below it.
  }
  reader_.Finish(model_);
  closing_ = closing_note_shown;
  Flush();
  platform_->GiveBack();
}

void ConsoleCore::Show() {
  HandleEvents();
  Flush();
}

// The screen as it now stands is shown (while the notice shows the screen waits,
// and its bell goes unheard), and the platform keeps the way out for it.
void ConsoleCore::Flush() {
  if (!notice_shown()) side_->Show(model_);
  model_.Shown();
  KeepWayOut();
}

void ConsoleCore::KeepWayOut() {
  const WayOut plan = PlanWayOut(model_, closing_, notice_rows_);
  if (way_out_kept_ == plan) return;
  side_->KeepWayOut(plan);
  way_out_kept_ = plan;
}

// The notice, at once, in place of the screen: a screen of the adapter's own.
void ConsoleCore::ShowSizeNotice(TerminalSize now) {
  ScreenModel own;
  StreamReader own_reader;
  own_reader.Read(SizeNoticeStream(notice_text_, now), own);
  own_reader.Finish(own);
  side_->Show(own);
  notice_rows_ = std::max(1, own.LastDrawnRow());  // a row at least, whatever its texts
  Flush();
}

// A stop gives the terminal back and takes it again on continue; a continue or a
// resize shows the screen again in full, or the size notice while the terminal is
// too small; an end request ends the program here, before anything is drawn again.
void ConsoleCore::HandleEvents() {
  Events events = platform_->TakeEvents();
  bool first_look = false;
  if (!size_checked_) {
    size_checked_ = true;
    first_look = events.resized = true;
  }
  bool repaint = false;
  while (events.any()) {
    if (events.end) {
      try {
        Flush();
      } catch (const screen::OutputFailed&) {
        // A terminal that has gone away (a hang-up) still ends by its request.
      }
      platform_->EndHere();
    }
    if (events.stop) {
      Stop(events);
      continue;  // an end asked for meanwhile comes first
    }
    if (events.continued) platform_->TakeAgain();
    repaint = repaint || events.continued || (events.resized && !first_look);
    const std::optional<TerminalSize> size = platform_->Size();
    if (size && !LargeEnough(*size)) {
      events = WaitForRoom(*size);
      repaint = true;
    } else {
      events = {};
    }
  }
  if (repaint) {
    notice_rows_ = 0;
    side_->Forget();
    Flush();
  }
}

// What was recorded during the stop is kept: an end asked of the stopped program
// ends it once it runs again, and a stop asked right after the continue stops it
// again. The continue draws everything again, whatever the size now.
void ConsoleCore::Stop(Events& events) {
  Flush();
  platform_->StopHere();
  DropQueuedKeys();  // keys not read are let go with a stop, as the terminal lets go of its own
  decoder_.Drop();
  const Events later = platform_->TakeEvents();
  events = {.continued = true, .stop = later.stop, .end = later.end};
}

// The notice until an event may have made the terminal large enough. Keys typed
// while it shows are dropped: the user cannot see what they would answer.
Events ConsoleCore::WaitForRoom(TerminalSize now) {
  if (!notice_shown()) KeepTypedAhead();
  ShowSizeNotice(now);
  for (;;) {
    if (input_ended_) throw screen::InputClosed();  // nobody is there to make the window larger
    input_.clear();
    input_ended_ = !platform_->ReadInput(input_);
    std::string dropped;
    decoder_.Feed(input_, dropped);
    const Events events = platform_->TakeEvents();
    if (events.any()) {
      decoder_.Drop();  // nor an Esc, half a character or half a key sequence
      return events;
    }
  }
}

// Keys typed before the notice appeared still count, as keys typed during a pause do.
void ConsoleCore::KeepTypedAhead() {
  while (!input_ended_ && platform_->WaitForInput(std::chrono::nanoseconds::zero()) == InputWait::kReady) {
    input_.clear();
    input_ended_ = !platform_->ReadInput(input_);
    decoder_.Feed(input_, keys_);
  }
  // What was typed before counts whole, held Esc or cut-off character too, as at
  // an end of input: whatever follows it comes while the notice shows.
  decoder_.Finish(keys_);
}

}  // namespace terminal
