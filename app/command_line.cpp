/*
 * Turns the program's arguments into one request and, for anything but a run, writes the answer
 * and picks the exit status. ReadCommandLine matches arguments against the one table of options,
 * from which the usage line and the help text are built as well, so a new row reaches all three.
 * AnswerCommandLine then composes the text for the request and hands it to Write. An argument
 * typed by the user enters a message through ShownArgument.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/program_version.h"

namespace app {

namespace {

struct ProgramOption {
  std::string_view name;
  CommandLineRequest request;  // kRun: an option of the run itself
  bool plain;
  std::string_view help;
};

// One row per option, in the order --help lists them.
constexpr ProgramOption kProgramOptions[] = {
    {"--plain", CommandLineRequest::kRun, true, "write each screen as plain text (see below)"},
    {"--help", CommandLineRequest::kHelp, false, "show this help and exit"},
    {"--version", CommandLineRequest::kVersion, false, "show the version and exit"},
};

constexpr char kProgramName[] = "soramine";

// The whole argument must match, case included: --pla, --plain=1 and an empty argument all give
// null.
const ProgramOption* FindOption(std::string_view argument) {
  for (const ProgramOption& option : kProgramOptions) {
    if (option.name == argument) return &option;
  }
  return nullptr;
}

// "soramine [--help | --version]"
std::string UsageLine() {
  std::string line(kProgramName);
  line += " [";
  for (const ProgramOption& option : kProgramOptions) {
    // The row's address tells the first row, which takes no separator: "soramine [--plain | --help
    // | --version]".
    if (&option != kProgramOptions) line += " | ";
    line += option.name;
  }
  return line + "]";
}

bool Write(const std::string& text, std::FILE* to) {
  // fputs may only fill the buffer, so a failed write can first show in the flush.
  return std::fputs(text.c_str(), to) >= 0 && std::fflush(to) == 0 && !std::ferror(to);
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    const ProgramOption* option = FindOption(argv[i]);
    // One unknown argument outweighs those before it: --help foo is a usage error. The view kept
    // here points into argv, which must outlive the result.
    if (option == nullptr) return {CommandLineRequest::kUsageError, argv[i]};
    // --plain carries kRun and so leaves the request open: --plain --version --help ends as
    // kVersion.
    if (line.request == CommandLineRequest::kRun) line.request = option->request;
    line.plain = line.plain || option->plain;
  }
  return line;
}

std::string HelpText() {
  std::string text = "Usage: " + UsageLine() + "\n";
  text +=
      "A self-test, in Japanese, of what you know about gallstone disease, for one\n"
      "person at a text terminal of 80x24 or more. With no argument it starts at the\n"
      "main menu; soramine(1) gives the keys.\n\n";
  std::size_t width = 0;
  for (const ProgramOption& option : kProgramOptions) width = std::max(width, option.name.size());
  for (const ProgramOption& option : kProgramOptions) {
    text += "  ";
    text += option.name;
    // With --version the longest at 9, --help gets 9 - 6 + 2 = 5 blanks.
    text.append(width - option.name.size() + 2, ' ');
    text += option.help;
    text += '\n';
  }
  text +=
      "\nPlain text is for a terminal that can't place text, such as an editor's shell\n"
      "buffer or a line-oriented screen reader: each screen is written once it is\n"
      "complete, as its sentences, choices and keys, without escape sequences, frames\n"
      "or pacing, and a line end after a key is no key of its own. TERM=dumb chooses\n"
      "it too; output to a pipe keeps the escape sequences, for scripts.\n";
  return text;
}

std::string VersionText() {
  return std::string(kProgramName) + " " + kProgramVersion + "\n" + kProgramCopyright +
         "\n"
         "This is free software under the MIT licence: you may use, change and share it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string UsageErrorText(std::string_view unknown_argument) {
  return std::string(kProgramName) + ": unknown argument '" + ShownArgument(unknown_argument) +
         "' (usage: " + UsageLine() + ")\n";
}

std::string ShownArgument(std::string_view argument) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : argument) {
    // Where char is signed, a byte such as 0xe3 is negative and would index kHex out of range
    // after the shift; unsigned, it gives \xe3.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'') {
      shown += '\\';
      shown += c;
    } else if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xf];
    }
  }
  return shown;
}

int AnswerCommandLine(const CommandLine& command_line, std::FILE* out, std::FILE* err) {
  switch (command_line.request) {
    case CommandLineRequest::kRun:
      return 0;
    case CommandLineRequest::kUsageError:
      Write(UsageErrorText(command_line.unknown_argument), err);
      return 2;
    case CommandLineRequest::kHelp:
    case CommandLineRequest::kVersion:
      break;
  }
  // Cleared so that an errno left by an earlier call is not reported as the reason; if it is still
  // 0 after a failure, the message says "write error".
  errno = 0;
  const std::string answer = command_line.request == CommandLineRequest::kHelp ? HelpText() : VersionText();
  if (Write(answer, out)) return 0;
  const int reason = errno;
  std::fprintf(err, "%s: cannot write to standard output: %s\n", kProgramName,
               reason != 0 ? std::strerror(reason) : "write error");
  return 1;
}

}  // namespace app
