/*
 * Reads process state from /proc and examines the pseudo-terminal, so tests can tell how a program
 * runs and how it leaves the terminal. ReadProcess supplies the snapshot behind Stopped and
 * OutputHeldBack, and both return false when the process has vanished. GivenBack, unlike the other
 * checks, writes to the emulated screen and leaves its probe text there.
 */
#include "process_checks.h"

#include <termios.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "screen_checks.h"

namespace e2e {

std::optional<ProcessState> ReadProcess(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return std::nullopt;
  // The name in parentheses may itself hold spaces or ')', so parsing starts after the last ')',
  // at the state, field 3.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  ProcessState process{};
  fields >> process.state;
  std::string skipped;
  for (int field = 4; field <= 13; ++field) fields >> skipped;
  // Fields 14 and 15, counted in clock ticks.
  long user = 0, system = 0;
  fields >> user >> system;
  process.ticks = user + system;
  for (int field = 16; field <= 51; ++field) fields >> skipped;
  fields >> process.wait_status;  // field 52, exit_code
  return process;
}

bool Stopped(pid_t pid) {
  const std::optional<ProcessState> p = ReadProcess(pid);
  return p && p->state == 'T';
}

pid_t FirstChild(pid_t parent) {
  std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
  pid_t child = -1;
  // With no child listed, or no such parent, the extraction fails and gives -1.
  return in >> child ? child : -1;
}

bool RawModes(const PtySession& s) { return (s.ModesNow().c_lflag & (ECHO | ICANON)) == 0; }

testing::AssertionResult ModesAsBefore(const PtySession& s) {
  const termios before = s.ModesBefore();
  const termios now = s.ModesNow();
  if (now.c_iflag == before.c_iflag && now.c_oflag == before.c_oflag && now.c_lflag == before.c_lflag &&
      now.c_cflag == before.c_cflag && std::equal(now.c_cc, now.c_cc + NCCS, before.c_cc)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the terminal's modes are not the ones it had before the program";
}

bool OutputHeldBack(const PtySession& s) {
  if (s.UnreadOutput() < PtySession::kBufferHolds || s.ProgramSideTakesOutput()) return false;
  const std::optional<ProcessState> program = ReadProcess(s.ProgramPid());
  return program && program->state == 'S';  // not in the midst of a write that goes through
}

testing::AssertionResult GivenBack(PtySession& s) {
  const CursorPos at = s.Cursor();
  // At 80 columns X and Y fill columns 79 and 80; Z reaches row 25, column 1 only if autowrap is
  // on.
  s.FeedTerminal("\x1b[24;79HXYZ");
  const bool wraps = s.TextAt(25, 1, 1) == "Z";
  const testing::AssertionResult colours = LookIs(s, 24, 79, 1, kTerminalColours);
  s.FeedTerminal("\x1b[" + std::to_string(at.row) + ";" + std::to_string(at.col) + "H");
  if (!wraps) return testing::AssertionFailure() << "autowrap left off";
  return colours;
}

}  // namespace e2e
