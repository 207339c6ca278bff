// What a console backend is made of: the platform's own ways to write, read, wait
// and sleep, what happens to the terminal from outside (a stop, a resize, an end
// request), and the way out: the platform owns the terminal and gives it back.
// Everything else (translation, gathering, keys, pacing, redrawing) is shared, in
// ConsoleCore.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal_size.h"

namespace terminal {

class Platform {
 public:
  // What happened to the terminal from outside since the last TakeEvents.
  struct Events {
    bool resized = false;    // its size may have changed
    bool continued = false;  // the program runs on after a stop: others had the terminal meanwhile
    bool stop = false;       // a stop is asked for, or the terminal is another program's now
    bool end = false;        // the program is asked to end
    bool any() const { return resized || continued || stop || end; }
  };

  // How a wait for input ended. An interrupted wait is a sign to look at the
  // events, never a sign that no input came.
  enum class InputWait { kReady, kNone, kInterrupted };

  virtual ~Platform() = default;

  // Sends every byte, or throws screen::OutputFailed. Where the terminal can be
  // taken away, it may stop short once a stop or an end is asked for: the screen
  // is drawn again after a stop, and an end gives up on what is left.
  virtual void WriteAll(std::string_view bytes) = 0;
  // Waits for input and appends the terminal bytes that have come (possibly none,
  // after an interruption or an event); false once no input can ever come again.
  virtual bool ReadInput(std::string& bytes) = 0;
  // Appends the terminal bytes that have come already, without waiting; false once
  // no input can ever come again. A platform whose own queue of input cannot fill
  // (a console's input buffer, a page's) leaves it to ReadInput.
  virtual bool ReadArrived(std::string& /*bytes*/) { return true; }
  // SleepUntil and ReadArrived in one: sleeps until `deadline`, or until an event
  // or input comes, then appends what input has come; false once no input can
  // ever come again. A platform that can wait on its input and the clock at once
  // makes it one wait.
  virtual bool SleepTakingInput(std::chrono::steady_clock::time_point deadline, std::string& bytes) {
    SleepUntil(deadline);
    return ReadArrived(bytes);
  }
  // Whether input is ready within `limit` (at once for a zero limit).
  virtual InputWait WaitForInput(std::chrono::nanoseconds limit) = 0;
  // Sleeps, without using the processor, until `deadline` on the steady clock, or
  // until an event comes.
  virtual void SleepUntil(std::chrono::steady_clock::time_point deadline) = 0;

  // Platforms whose terminal can be stopped, resized or asked to end from outside
  // report it here; the core acts on it in the program's own flow.
  virtual Events TakeEvents() { return {}; }
  // The terminal's size now; nullopt when it is not known (a pipe, a file).
  virtual std::optional<TerminalSize> Size() { return std::nullopt; }
  // Gives the terminal back and stops the program until it is continued.
  virtual void StopHere() {}
  // Takes the terminal again after the program was continued.
  virtual void TakeAgain() {}
  // Gives the terminal back and ends the program as the end request asked; does
  // not return on a platform that reports end requests.
  virtual void EndHere() {}

  // The way out. KeepExitBytes holds the bytes that give the screen back
  // (EscapeSide::ExitBytes) whenever they change, so that every way out,
  // a stop, an end request or a crash, sends the latest; GiveBack is the
  // program's own end: the exit bytes, then the terminal's own modes. Once given
  // back the terminal stays so until it is taken again.
  // A platform with nothing to give back (a test's) leaves them out.
  virtual void KeepExitBytes(std::string_view /*bytes*/) {}
  virtual void GiveBack() {}
};

}  // namespace terminal
