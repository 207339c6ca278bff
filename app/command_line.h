// The program's arguments: none runs it, --plain runs it in plain text; --help and
// --version answer on standard output and end it; anything else is a usage error.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace app {

enum class CommandLineRequest { kRun, kHelp, kVersion, kUsageError };

struct CommandLine {
  CommandLineRequest request = CommandLineRequest::kRun;
  std::string_view unknown_argument;  // the first one not known, for kUsageError
  bool plain = false;                 // --plain: each screen as plain text
};

// Every argument must be known; the first that answers (--help, --version) decides,
// and --plain holds for the run.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// What a request other than kRun writes (to standard output, or for a usage
// error the one line on standard error).
std::string HelpText();
std::string VersionText();
std::string UsageErrorText(std::string_view unknown_argument);

// An argument as it can be shown in a message: printable ASCII as it is, a
// backslash or quote escaped, every other byte as \xHH, so that no byte of it
// can act on the terminal that shows the message.
std::string ShownArgument(std::string_view argument);

// Writes what the request answers and returns the exit status: 0 for --help and
// --version, 2 for a usage error, 1 when the answer cannot be written (with the
// reason on standard error).
int AnswerCommandLine(const CommandLine& command_line, std::FILE* out, std::FILE* err);

}  // namespace app
