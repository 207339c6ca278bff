// Program entry: takes the terminal, runs the screens, gives the terminal back.
#include <fcntl.h>
#include <unistd.h>

#include <clocale>

#include "app/screen_map.h"
#include "screen/terminal_console.h"
#include "screen/terminal_modes.h"

int main() {
  // With no output at all there is nothing to show: end before touching the terminal.
  if (fcntl(STDOUT_FILENO, F_GETFL) == -1) return 1;
  std::setlocale(LC_CTYPE, "");
  const screen::TerminalEncoding encoding = screen::EncodingFromLocale();

  screen::TerminalModes modes(STDIN_FILENO, STDOUT_FILENO);
  screen::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, encoding, screen::kPaceStep, &modes);
  app::Session session{console};
  const int status = app::RunProgram(session, [&console] { console.Finish(); });
  modes.Restore();
  return status;
}
