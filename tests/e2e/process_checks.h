// What the end-to-end tests look at around the screens: the program as a process
// (stopped or running, processor time, its children) and whether the terminal was
// given back (autowrap, colours, modes).
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <optional>

#include "pty_session.h"

namespace e2e {

struct ProcessState {
  char state;  // R, S, T ... (Z: ended, not yet reaped by its parent)
  long ticks;  // processor time used, user and system
  int wait_status;  // how a process in state Z ended, as waitpid would report it
};

std::optional<ProcessState> ReadProcess(pid_t pid);
bool Stopped(pid_t pid);
// The first child of `parent` (a shell's job), or -1.
pid_t FirstChild(pid_t parent);

bool RawModes(const PtySession& s);
testing::AssertionResult ModesAsBefore(const PtySession& s);
// The terminal lags as far as it can: its own buffer of unread output is full,
// and the program sleeps with no room left on its side, so that none of its output
// goes through until the test reads.
bool OutputHeldBack(const PtySession& s);
// The terminal wraps at its right margin again and writes in its own colours.
testing::AssertionResult GivenBack(PtySession& s);

}  // namespace e2e
