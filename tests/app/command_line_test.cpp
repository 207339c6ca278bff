// The program's arguments: which request each command line makes, and what the
// answers write, through files as standard output and standard error would be.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/program_version.h"

namespace app {
namespace {

struct LineCase {
  std::vector<const char*> arguments;  // after the program's name
  CommandLineRequest request;
  std::string unknown;
  bool plain = false;
};

class ReadCommandLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ReadCommandLineTest, GivesTheRequestAndTheFirstUnknownArgument) {
  std::vector<const char*> argv = {"soramine"};
  argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const CommandLine line = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(line.request, GetParam().request);
  EXPECT_EQ(line.unknown_argument, GetParam().unknown);
  EXPECT_EQ(line.plain, GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadCommandLineTest,
    testing::Values(LineCase{{}, CommandLineRequest::kRun, ""},
                    LineCase{{"--help"}, CommandLineRequest::kHelp, ""},
                    LineCase{{"--version"}, CommandLineRequest::kVersion, ""},
                    // The first known one that answers decides, once every one is known.
                    LineCase{{"--version", "--help"}, CommandLineRequest::kVersion, ""},
                    LineCase{{"--help", "--version"}, CommandLineRequest::kHelp, ""},
                    // --plain is an option of the run; an answer still comes first.
                    LineCase{{"--plain"}, CommandLineRequest::kRun, "", true},
                    LineCase{{"--plain", "--plain"}, CommandLineRequest::kRun, "", true},
                    LineCase{{"--plain", "--help"}, CommandLineRequest::kHelp, "", true},
                    LineCase{{"--version", "--plain"}, CommandLineRequest::kVersion, "", true},
                    LineCase{{"--plain", "-p"}, CommandLineRequest::kUsageError, "-p"},
                    // Whatever else: no short forms, no abbreviations, no operands.
                    LineCase{{"-h"}, CommandLineRequest::kUsageError, "-h"},
                    LineCase{{"--vers"}, CommandLineRequest::kUsageError, "--vers"},
                    LineCase{{"--Version"}, CommandLineRequest::kUsageError, "--Version"},
                    LineCase{{""}, CommandLineRequest::kUsageError, ""},
                    LineCase{{"--"}, CommandLineRequest::kUsageError, "--"},
                    LineCase{{"--version", "extra"}, CommandLineRequest::kUsageError, "extra"},
                    LineCase{{"extra", "--help"}, CommandLineRequest::kUsageError, "extra"}));

TEST(ShownArgument, KeepsPrintableAsciiAndWritesEveryOtherByteInHex) {
  const struct {
    std::string argument;
    std::string shown;
  } cases[] = {
      {"--colour=red", "--colour=red"},
      {"\x1b[31m", "\\x1b[31m"},          // an escape sequence cannot act
      {"\x9b" "31m", "\\x9b31m"},         // nor an 8-bit CSI
      {"\xc2\x9b", "\\xc2\\x9b"},         // nor its UTF-8 form
      {"a\rb\nc\x7f", "a\\x0db\\x0ac\\x7f"},
      {"it's\\", "it\\'s\\\\"},
      {"\xe3\x83\x98", "\\xe3\\x83\\x98"},  // UTF-8 text too: the terminal's encoding is not known here
  };
  for (const auto& c : cases) EXPECT_EQ(ShownArgument(c.argument), c.shown) << c.shown;
}

// Standard output and standard error as files read back.
class Answer : public testing::Test {
 protected:
  void SetUp() override {
    out_ = std::tmpfile();
    err_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
    ASSERT_NE(err_, nullptr);
  }
  void TearDown() override {
    std::fclose(out_);
    std::fclose(err_);
  }
  static std::string Read(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  int Answers(CommandLine line) { return AnswerCommandLine(line, out_, err_); }
  std::FILE* out_ = nullptr;
  std::FILE* err_ = nullptr;
};

TEST_F(Answer, VersionIsTheVersionLineThenTheCopyrightOnStandardOutput) {
  EXPECT_EQ(Answers({CommandLineRequest::kVersion, {}}), 0);
  const std::string out = Read(out_);
  EXPECT_EQ(out.substr(0, out.find('\n')), std::string("soramine ") + kProgramVersion);
  EXPECT_NE(out.find("Copyright (c) 20"), std::string::npos) << out;
  EXPECT_NE(out.find("MIT"), std::string::npos) << out;
  EXPECT_EQ(Read(err_), "");
}

TEST_F(Answer, HelpIsAShortUsageWithEveryOption) {
  EXPECT_EQ(Answers({CommandLineRequest::kHelp, {}}), 0);
  const std::string out = Read(out_);
  EXPECT_EQ(out.rfind("Usage: soramine [--plain | --help | --version]\n", 0), 0u) << out;
  EXPECT_NE(out.find("\n  --plain    write each screen as plain text (see below)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  --help     show this help and exit\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n  --version  show the version and exit\n"), std::string::npos) << out;
  // What plain mode is, and when it is chosen without the option.
  EXPECT_NE(out.find("can't place text"), std::string::npos) << out;
  EXPECT_NE(out.find("TERM=dumb chooses"), std::string::npos) << out;
  for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_LT(end - at, 80u) << out.substr(at, end - at);
  }
  EXPECT_EQ(Read(err_), "");
}

TEST_F(Answer, AnUnknownArgumentIsOneLineOnStandardErrorAndStatus2) {
  EXPECT_EQ(Answers({CommandLineRequest::kUsageError, "--x\x1b[2J"}), 2);
  EXPECT_EQ(Read(out_), "");
  EXPECT_EQ(Read(err_), "soramine: unknown argument '--x\\x1b[2J' (usage: soramine [--plain | --help | --version])\n");
}

TEST_F(Answer, NoAnswerWritesAnEscapeCharacter) {
  for (const CommandLineRequest request : {CommandLineRequest::kHelp, CommandLineRequest::kVersion}) {
    Answers({request, {}});
  }
  Answers({CommandLineRequest::kUsageError, "\x1b"});
  EXPECT_EQ((Read(out_) + Read(err_)).find('\x1b'), std::string::npos);
}

#ifndef _WIN32
TEST_F(Answer, AnAnswerThatCannotBeWrittenIsAFailureSaidOnStandardError) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(AnswerCommandLine({CommandLineRequest::kVersion, {}}, full, err_), 1);
  std::fclose(full);
  EXPECT_EQ(Read(err_), "soramine: cannot write to standard output: No space left on device\n");
}
#endif

}  // namespace
}  // namespace app
