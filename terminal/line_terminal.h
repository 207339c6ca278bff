// A terminal that can't place text, in front of the platform that reaches it:
// what the console core asks of the platform, as such a terminal needs it.
//
// - When the program waits for a key (ReadInput) or ends (GiveBack), the plain
//   side writes the screen, which is complete then.
// - Such a terminal sends a line at a time (Emacs' shell buffer sends the line
//   when Enter is pressed, with a line feed): in what arrives at once, a line end
//   (CR, LF or CR LF) right after a key ends that key's line and is no key of its
//   own; one that ends an empty line is Enter (13), so a line feed is Enter too.
// - Its size means nothing to lines of text: there is none (no size notice), and
//   a resize is no event.
#pragma once

#include <memory>

#include "terminal/platform.h"
#include "terminal/plain_side.h"

namespace terminal {

class LineTerminal : public Platform {
 public:
  // `side` writes through `platform`, and both outlive every call.
  LineTerminal(std::unique_ptr<Platform> platform, PlainSide& side)
      : platform_(std::move(platform)), side_(side) {}

  void WriteAll(std::string_view bytes) override { platform_->WriteAll(bytes); }
  bool ReadInput(std::string& bytes) override;
  bool ReadArrived(std::string& bytes) override;
  bool SleepTakingInput(std::chrono::steady_clock::time_point deadline, std::string& bytes) override;
  InputWait WaitForInput(std::chrono::nanoseconds limit) override { return platform_->WaitForInput(limit); }
  void SleepUntil(std::chrono::steady_clock::time_point deadline) override { platform_->SleepUntil(deadline); }

  Events TakeEvents() override;
  std::optional<TerminalSize> Size() override { return std::nullopt; }
  void StopHere() override { platform_->StopHere(); }
  void TakeAgain() override { platform_->TakeAgain(); }
  void EndHere() override { platform_->EndHere(); }
  void KeepExitBytes(std::string_view bytes) override { platform_->KeepExitBytes(bytes); }
  void GiveBack() override;

 private:
  std::unique_ptr<Platform> platform_;
  PlainSide& side_;
};

// The line ends of the bytes from `from` on, read as LineTerminal says.
void ReadLineEnds(std::string& bytes, std::size_t from);

}  // namespace terminal
