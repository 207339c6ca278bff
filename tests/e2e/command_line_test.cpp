// The real program's arguments: --version and --help answer on standard output
// and end, an unknown argument is one line on standard error and status 2, and
// none of them writes an escape sequence or touches the terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "process_checks.h"
#include "pty_session.h"

namespace e2e {
namespace {

struct Answered {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program with the arguments, its standard input /dev/null, its standard
// output and error files read back once it has ended.
Answered RunWith(std::vector<std::string> arguments) {
  const std::string folder = testing::TempDir();
  const std::string out = folder + "soramine-out-" + std::to_string(getpid());
  const std::string err = folder + "soramine-err-" + std::to_string(getpid());
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  arguments.insert(arguments.begin(), SORAMINE_BINARY);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  Answered answered;
  pid_t child = -1;
  if (posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    answered.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&files);
  answered.out = ReadFile(out);
  answered.err = ReadFile(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return answered;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

struct ArgumentCase {
  std::vector<std::string> arguments;
  int status;
  std::string out_first_line;  // empty: no output at all
  std::string err;
};

class E2ECommandLine : public testing::TestWithParam<ArgumentCase> {};

TEST_P(E2ECommandLine, AnswersWithTheStatusOnItsStreams) {
  const ArgumentCase& c = GetParam();
  const Answered answered = RunWith(c.arguments);
  EXPECT_EQ(answered.status, c.status);
  EXPECT_EQ(FirstLine(answered.out), c.out_first_line) << answered.out;
  EXPECT_EQ(answered.out.empty(), c.out_first_line.empty()) << answered.out;
  EXPECT_EQ(answered.err, c.err);
  EXPECT_EQ((answered.out + answered.err).find('\x1b'), std::string::npos) << answered.out << answered.err;
}

const std::string kUsage = " (usage: soramine [--plain | --help | --version])\n";

INSTANTIATE_TEST_SUITE_P(
    Arguments, E2ECommandLine,
    testing::Values(ArgumentCase{{"--version"}, 0, "soramine " SORAMINE_VERSION, ""},
                    ArgumentCase{{"--help"}, 0, "Usage: soramine [--plain | --help | --version]", ""},
                    ArgumentCase{{"--bogus"}, 2, "", "soramine: unknown argument '--bogus'" + kUsage},
                    ArgumentCase{{"-V"}, 2, "", "soramine: unknown argument '-V'" + kUsage},
                    ArgumentCase{{"\x1b]0;title\x07"}, 2, "", "soramine: unknown argument '\\x1b]0;title\\x07'" + kUsage}));

// In a terminal: the answer as plain lines, the terminal's modes as they were.
TEST(E2ECommandLineInATerminal, VersionIsPlainTextAndLeavesTheTerminalAsItWas) {
  PtySession s(InputKind::kTerminal, {SORAMINE_BINARY, "--version"});
  const std::optional<int> status = s.WaitExit(Millis(10000));
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status);
  EXPECT_EQ(s.RowText(1).substr(0, 9 + std::string(SORAMINE_VERSION).size()), "soramine " SORAMINE_VERSION);
  EXPECT_EQ(s.Output().find('\x1b'), std::string::npos) << s.Output();
  EXPECT_TRUE(ModesAsBefore(s));
}

}  // namespace
}  // namespace e2e
