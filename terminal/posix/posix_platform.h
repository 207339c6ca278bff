// Writing, reading, waiting and sleeping on POSIX file descriptors: a terminal,
// a pipe or a file. With the owner of the terminal it also reports what its
// signal handlers recorded, and stops, takes the terminal again, ends and gives
// the terminal back.
#pragma once

#include "terminal/platform.h"
#include "terminal/posix/terminal_modes.h"

namespace terminal {

class PosixPlatform : public Platform {
 public:
  // modes may be null: then no signal is looked at and nothing is given back.
  PosixPlatform(int in_fd, int out_fd, TerminalModes* modes = nullptr)
      : in_fd_(in_fd), out_fd_(out_fd), modes_(modes) {}

  void WriteAll(std::string_view bytes) override;
  bool ReadInput(std::string& bytes) override;
  bool ReadArrived(std::string& bytes) override;
  InputWait WaitForInput(std::chrono::nanoseconds limit) override;
  void SleepUntil(std::chrono::steady_clock::time_point deadline) override;
  bool SleepTakingInput(std::chrono::steady_clock::time_point deadline, std::string& bytes) override;

  Events TakeEvents() override;
  std::optional<TerminalSize> Size() override;
  void StopHere() override;
  void TakeAgain() override;
  void EndHere() override;
  void KeepExitBytes(std::string_view bytes) override;
  void GiveBack() override;

 private:
  int wake_fd() const { return modes_ != nullptr ? modes_->wake_fd() : -1; }
  using TimePoint = std::chrono::steady_clock::time_point;
  enum class Room { kReady, kLookAgain, kNone };
  enum class Read { kSome, kNone, kEnded };
  Read ReadReady(std::string& bytes);
  bool MayWrite();
  bool InForeground();
  Room AwaitRoom(TimePoint give_up_at);  // TimePoint::max(): however long it takes

  int in_fd_;
  int out_fd_;
  TerminalModes* modes_;
  int end_signal_ = 0;      // taken, and about to be acted on
  bool leaving_ = false;    // a stop or an end was just taken: output may not hold it up
  bool first_look_ = true;  // whether the terminal is ours is looked at first, and after every continue
  bool foreground_ = true;  // ... and what was seen then
  bool foreground_known_ = false;
};

}  // namespace terminal
