// What a console backend is made of: the platform's own ways to write, read, wait
// and sleep, and what happens to the terminal from outside (a stop, a resize, an
// end request). Everything else (translation, gathering, keys, pacing, redrawing)
// is shared, in ConsoleCore.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal_size.h"

namespace terminal {

class ConsolePlatform {
 public:
  // What happened to the terminal from outside since the last TakeEvents.
  struct Events {
    bool resized = false;    // its size may have changed
    bool continued = false;  // the program runs on after a stop: others had the terminal meanwhile
    bool stop = false;       // a stop is asked for
    bool end = false;        // the program is asked to end
    bool any() const { return resized || continued || stop || end; }
  };

  virtual ~ConsolePlatform() = default;

  // Sends every byte, or throws screen::OutputFailed.
  virtual void WriteAll(std::string_view bytes) = 0;
  // Waits for input and appends the terminal bytes that have come (possibly none,
  // after an interruption or an event); false once no input can ever come again.
  virtual bool ReadInput(std::string& bytes) = 0;
  // Whether input is ready within `limit` (at once for a zero limit).
  virtual bool WaitForInput(std::chrono::nanoseconds limit) = 0;
  // Sleeps, without using the processor, until `deadline` on the steady clock, or
  // until an event comes.
  virtual void SleepUntil(std::chrono::steady_clock::time_point deadline) = 0;

  // Platforms whose terminal can be stopped, resized or asked to end from outside
  // report it here; the core acts on it in the program's own flow.
  virtual Events TakeEvents() { return {}; }
  // The terminal's size now; nullopt when it is not known (a pipe, a file).
  virtual std::optional<TerminalSize> Size() { return std::nullopt; }
  // Gives the terminal back (with the leave bytes last set) and stops the program
  // until it is continued.
  virtual void StopHere() {}
  // Takes the terminal again after the program was continued.
  virtual void TakeAgain() {}
  // Gives the terminal back and ends the program as the end request asked; does
  // not return on a platform that reports end requests.
  virtual void EndHere() {}
};

}  // namespace terminal
