// Program entry on Windows: takes the console, runs the screens, gives the console back.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/screen_map.h"
#include "content/content_tables.h"
#include "terminal/pace_step.h"
#include "terminal/plain_console.h"
#include "terminal/win32/windows_modes.h"
#include "terminal/win32/windows_console.h"

namespace {

// A standard handle that is missing or no longer open.
bool IsMissing(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
  SetLastError(NO_ERROR);
  return GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer and end before the console is touched.
  const app::CommandLine command_line = app::ReadCommandLine(argc, argv);
  if (command_line.request != app::CommandLineRequest::kRun) {
    return app::AnswerCommandLine(command_line, stdout, stderr);
  }
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  // With no output at all there is nothing to show: end before touching the console.
  if (IsMissing(out)) return 1;

  terminal::WindowsModes modes(in, out);
  const bool plain = command_line.plain || terminal::CannotPlaceText(std::getenv("TERM"));
  const std::unique_ptr<terminal::ConsoleCore> console =
      terminal::OpenWindowsConsole(in, out, terminal::kPaceStep, &modes, plain);
  console->SetSizeNoticeText(content::size_notice);
  screen::Session session{*console};
  return app::RunProgram(session, [&console](bool closing_note_shown) { console->Finish(closing_note_shown); });
}
