// Program entry: takes the terminal, runs the screens, gives the terminal back.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/screen_map.h"
#include "content/content_tables.h"
#include "terminal/back_colour_erase.h"
#include "terminal/char_width.h"
#include "terminal/charset_converter.h"
#include "terminal/pace_step.h"
#include "terminal/console_core.h"
#include "terminal/plain_console.h"
#include "terminal/posix/posix_platform.h"
#include "terminal/posix/terminal_description.h"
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

// Every conversion the terminal's encoding needs, opened before the first screen
// and kept open while the program runs: the conversion modules they load stay
// loaded, so the console's own converters find them without opening another file
// (a low limit on open files is reached once the terminal is taken). False, and
// the reason on standard error, when one cannot be opened.
class Conversions {
 public:
  bool Open(terminal::TerminalEncoding encoding) {
    for (const terminal::Conversion& needed : terminal::ConversionsNeeded(encoding)) {
      errno = 0;
      if (open_.emplace_back(std::make_unique<terminal::CharsetConverter>(needed.to, needed.from))->valid()) continue;
      std::fprintf(stderr, "soramine: no conversion between %s and %s: %s\n", needed.from, needed.to,
                   errno != 0 ? std::strerror(errno) : "unknown encoding");
      return false;
    }
    // The widths' character type, as a file of its own: a missing one is no
    // fault (the widths are then taken as ambiguous), but not one left unopened.
    errno = 0;
    if (terminal::LoadWidths() || (errno != EMFILE && errno != ENFILE)) return true;
    std::fprintf(stderr, "soramine: no UTF-8 character type for the widths: %s\n", std::strerror(errno));
    return false;
  }

 private:
  std::vector<std::unique_ptr<terminal::CharsetConverter>> open_;
};

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer and end before the terminal is touched.
  const app::CommandLine command_line = app::ReadCommandLine(argc, argv);
  if (command_line.request != app::CommandLineRequest::kRun) {
    return app::AnswerCommandLine(command_line, stdout, stderr);
  }
  // With no output at all there is nothing to show: end before touching the terminal.
  if (fcntl(STDOUT_FILENO, F_GETFL) == -1) {
    app::SayOutputFailed(std::strerror(errno));
    return 1;
  }
  OpenMissingAsNull();
  const terminal::TerminalEncoding encoding = terminal::EncodingFromLocale();
  Conversions conversions;
  if (!conversions.Open(encoding)) return 1;

  // A terminal that can't place text gets each screen as plain lines, and no
  // escape sequence at all; any other, a pipe too, the screens as they are drawn.
  const char* term = std::getenv("TERM");
  const bool plain = command_line.plain || terminal::CannotPlaceText(term);
  // The terminal's description is read before the terminal is taken, while every
  // descriptor the program keeps open later is still free for it.
  const bool bce = !plain && terminal::ErasesInBackgroundColour(term, std::getenv("TMUX"), std::getenv("STY"),
                                                                terminal::DescribedBackColourErase(term));
  terminal::TerminalModes modes(STDIN_FILENO, STDOUT_FILENO,
                                plain ? terminal::TerminalModes::Reports::kLeftAlone
                                      : terminal::TerminalModes::Reports::kSwitchedOff);
  auto platform = std::make_unique<terminal::PosixPlatform>(STDIN_FILENO, STDOUT_FILENO, &modes);
  std::unique_ptr<terminal::ConsoleCore> console;
  if (plain) {
    console = terminal::OpenPlainConsole(std::move(platform), encoding);
  } else {
    console = std::make_unique<terminal::ConsoleCore>(std::move(platform), encoding, terminal::kPaceStep,
                                                      bce ? terminal::EscapeSide::Clears::kInBackground
                                                          : terminal::EscapeSide::Clears::kInDefaultColours);
  }
  console->SetSizeNoticeText(content::size_notice);
  screen::Session session{*console};
  return app::RunProgram(session, [&console](bool closing_note_shown) { console->Finish(closing_note_shown); });
}
