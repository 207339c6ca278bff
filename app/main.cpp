// Program entry: takes the terminal, runs the screens, gives the terminal back.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/screen_map.h"
#include "content/content_tables.h"
#include "terminal/back_colour_erase.h"
#include "terminal/charset_converter.h"
#include "terminal/pace_step.h"
#include "terminal/posix/terminal_console.h"
#include "terminal/posix/terminal_modes.h"

namespace {

// A closed standard descriptor would be taken by the next file opened (the wake-up
// pipe read as the keyboard): it reads as an empty file, and takes what is written.
void OpenMissingAsNull() {
  for (const int fd : {STDIN_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

// Both ways between the screens' Shift_JIS and the terminal's encoding; false, and
// the reason on standard error, when either cannot be set up.
bool ConversionsWork(terminal::TerminalEncoding encoding) {
  const char* name = terminal::IconvName(encoding);
  errno = 0;
  const terminal::CharsetConverter to_terminal(name, "CP932");
  const terminal::CharsetConverter to_screens("CP932", name);
  if (to_terminal.valid() && to_screens.valid()) return true;
  std::fprintf(stderr, "soramine: no conversion between CP932 and %s: %s\n", name,
               errno != 0 ? std::strerror(errno) : "unknown encoding");
  return false;
}

}  // namespace

int main() {
  // With no output at all there is nothing to show: end before touching the terminal.
  if (fcntl(STDOUT_FILENO, F_GETFL) == -1) return 1;
  OpenMissingAsNull();
  const terminal::TerminalEncoding encoding = terminal::EncodingFromLocale();
  if (!ConversionsWork(encoding)) return 1;

  terminal::TerminalModes modes(STDIN_FILENO, STDOUT_FILENO);
  terminal::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, encoding, terminal::kPaceStep, &modes);
  console.SetSizeNoticeText(content::size_notice);
  console.PaintClears(
      !terminal::ErasesInBackgroundColour(std::getenv("TERM"), std::getenv("TMUX"), std::getenv("STY")));
  screen::Session session{console};
  return app::RunProgram(session, [&console](bool closing_note_shown) { console.Finish(closing_note_shown); });
}
