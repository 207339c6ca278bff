// The signals whose default action ends the program, by how the program answers
// them. (The real-time signals end it too; their numbers are known only at run time.)
#pragma once

#include <signal.h>

namespace terminal {

// Asked from outside: recorded, and acted on in the program's own flow.
inline constexpr int kEndingSignals[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// A fault of the program itself, or a limit reached: the flow cannot be trusted
// to go on, so the handler gives the terminal back at once and dies by the signal.
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

}  // namespace terminal
