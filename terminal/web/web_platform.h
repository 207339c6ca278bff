// Writing, reading, waiting and sleeping in a browser page: output goes to the
// page's xterm.js terminal and, as text, to its reading view; typed and on-screen
// keys come from it (web/page/page.js holds them until they are asked for).
//
// The waits use Asyncify. The screens are straight-line code that blocks in key
// reads and paced steps; under Asyncify those calls unwind to the browser's event
// loop (the page keeps drawing and taking keys) and resume where they were, so the
// screens and the shared console core stay as on every other platform. A worker
// could only block on shared memory (Atomics.wait), which a browser gives only to
// pages served with cross-origin isolation headers, and a plain static host
// cannot send those. The cost, some code size and an unwind per wait, is small
// beside a 5 ms step.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "terminal/platform.h"
#include "terminal/screen_model.h"

namespace terminal {

class WebPlatform : public Platform {
 public:
  void WriteAll(std::string_view bytes) override;
  // Waits for input; when none has come yet, the page is told first that the
  // screen is complete (it reads it out then).
  bool ReadInput(std::string& bytes) override;
  InputWait WaitForInput(std::chrono::nanoseconds limit) override;
  void SleepUntil(std::chrono::steady_clock::time_point deadline) override;
  // A page's terminal has no modes of its own: the way out is the exit bytes alone.
  void KeepExitBytes(std::string_view bytes) override { exit_bytes_ = bytes; }
  void GiveBack() override;

  // The screen whose text goes to the page's reading view: built when the page
  // reads it (once a frame while the screen comes, and when it is complete), and
  // `changed` is told each time that text changes.
  void Follow(const ScreenModel* model, std::function<void(const ScreenModel&)> changed = {}) {
    model_ = model;
    changed_ = std::move(changed);
  }

 private:
  void SendReadingText();

  std::string exit_bytes_;
  const ScreenModel* model_ = nullptr;
  std::function<void(const ScreenModel&)> changed_;
  std::string reading_sent_;
  bool reading_stale_ = false;  // written to since the text was last built
};

// Tells the page that the program has ended (it shows how to start again) or
// has started again.
void ShowEnded(bool ended);

// Tells the page one report of the program's (a JSON object, app/page_report).
void TellPage(std::string_view json);

// Gives the page the items of the check, to show again beside the result (JSON).
void GiveItems(std::string_view json);

// Whether the page asks for the screens at once, without their pace (it types the
// keys of a check in again after a reload).
bool PageHurries();

}  // namespace terminal
