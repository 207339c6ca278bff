// Program entry: takes the terminal, runs the screens, gives the terminal back.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "app/screen_map.h"
#include "content/content_tables.h"
#include "terminal/back_colour_erase.h"
#include "terminal/posix/terminal_console.h"
#include "terminal/pace_step.h"
#include "terminal/posix/terminal_modes.h"

int main() {
  // With no output at all there is nothing to show: end before touching the terminal.
  if (fcntl(STDOUT_FILENO, F_GETFL) == -1) return 1;
  const terminal::TerminalEncoding encoding = terminal::EncodingFromLocale();

  terminal::TerminalModes modes(STDIN_FILENO, STDOUT_FILENO);
  terminal::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, encoding, terminal::kPaceStep, &modes);
  console.SetSizeNoticeText(content::size_notice);
  console.PaintClears(!terminal::ErasesInBackgroundColour(std::getenv("TERM"), std::getenv("TMUX")));
  screen::Session session{console};
  const int status = app::RunProgram(session, [&console] { console.Finish(); });
  modes.Restore();
  return status;
}
