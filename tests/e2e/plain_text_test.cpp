// A terminal that can't place text (TERM=dumb, as an editor's shell buffer gives,
// or --plain): each screen as plain lines once it is complete, no escape sequence
// at all, keys as usual, a line end after a key no key of its own, and a line feed
// on its own Enter. Output to a pipe keeps the escape sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pty_session.h"
#include "screen_checks.h"

namespace e2e {
namespace {

std::vector<std::string> DumbTerminal(std::vector<std::string> arguments = {}) {
  std::vector<std::string> command = {"/usr/bin/env", "TERM=dumb", SORAMINE_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// A screen's own text as the plain lines say it: runs of blanks are one, none at the ends.
std::string Said(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text.erase(0, text.find_first_not_of(' '));
  for (std::size_t at; (at = text.find("  ")) != std::string::npos;) text.erase(at, 1);
  return text;
}

const std::string& MenuPrompt() {
  static const std::string prompt = Said(ContentLines("main-menu.txt", "main_menu.prompt").at(0));
  return prompt;
}

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string_view::npos; at += part.size()) ++count;
  return count;
}

bool Shows(PtySession& s, std::size_t mark, const std::string& text, std::size_t times = 1) {
  return s.WaitUntil([&] { return Count(s.OutputSince(mark), text) >= times; }, kScreenTimeout);
}

TEST(PlainText, DumbTerminalGetsTheScreensAsTextAndNoEscapeByte) {
  PtySession s(InputKind::kTerminal, DumbTerminal());
  ASSERT_TRUE(Shows(s, 0, MenuPrompt())) << s.Output();
  for (const std::string& label : ContentLines("main-menu.txt", "main_menu.labels")) {
    if (Said(label).find("終") != std::string::npos) continue;  // "終   了" is said as its word
    EXPECT_NE(s.Output().find(Said(label)), std::string::npos) << label;
  }
  std::size_t mark = s.Output().size();
  s.SendKeys("3");
  const std::string glossary_end = Said(ContentLines("glossary.txt", "glossary.hint").at(0));
  ASSERT_TRUE(Shows(s, mark, glossary_end)) << s.OutputSince(mark);
  mark = s.Output().size();
  s.SendKeys("z");
  ASSERT_TRUE(Shows(s, mark, MenuPrompt())) << s.OutputSince(mark);
  s.SendKeys("4");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
  EXPECT_EQ(s.Output().find('\x1b'), std::string::npos) << s.Output();
  EXPECT_EQ(s.Output().find("\xC2\x9B"), std::string::npos);  // nor CSI in its 8-bit form
}

// Emacs' shell buffer sends "1" and a line feed when Enter is pressed after it,
// and a line feed alone for Enter: the preface comes once, and Enter leaves it.
TEST(PlainText, ALineEndAfterAKeyIsThatKeysAndALineFeedIsEnter) {
  PtySession s(InputKind::kTerminal, DumbTerminal());
  ASSERT_TRUE(Shows(s, 0, MenuPrompt()));
  const std::string hint = Said(ContentLines("preface.txt", "preface.return_hint").at(0));
  std::size_t mark = s.Output().size();
  s.SendKeys("1\n");
  ASSERT_TRUE(Shows(s, mark, hint)) << s.OutputSince(mark);
  s.Settle(Millis(300));
  EXPECT_EQ(Count(s.OutputSince(mark), hint), 1u) << "the line feed after 1 showed the preface again";
  mark = s.Output().size();
  s.SendKeys("\n");
  ASSERT_TRUE(Shows(s, mark, MenuPrompt())) << s.OutputSince(mark);
  EXPECT_EQ(s.OutputSince(mark).find(hint), std::string_view::npos);
  mark = s.Output().size();
  s.SendKeys("1\r\n");  // a terminal that ends its lines in CR LF
  ASSERT_TRUE(Shows(s, mark, hint));
  s.SendKeys("\r\n");
  ASSERT_TRUE(Shows(s, mark, MenuPrompt()));
  s.Settle(Millis(300));
  EXPECT_EQ(Count(s.OutputSince(mark), hint), 1u);
  s.SendKeys("\x03");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
  EXPECT_EQ(s.Output().find('\x1b'), std::string::npos);
}

// --plain in a terminal that could place text: the same lines; the terminal's
// modes come back as they were.
TEST(PlainText, ThePlainOptionWritesTheSameLinesInAnyTerminal) {
  PtySession s(InputKind::kTerminal, {SORAMINE_BINARY, "--plain"});
  ASSERT_TRUE(Shows(s, 0, MenuPrompt())) << s.Output();
  const std::size_t mark = s.Output().size();
  s.SendKeys("2");
  ASSERT_TRUE(Shows(s, mark, Said(ContentLines("diagnosis-menu.txt", "diagnosis.prompts").back())))
      << s.OutputSince(mark);
  s.SendKeys("a");
  ASSERT_TRUE(Shows(s, mark, "を入力して下さい。"));
  s.SendKeys("\x03");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
  EXPECT_EQ(s.Output().find('\x1b'), std::string::npos) << s.Output();
  const termios now = s.ModesNow();
  EXPECT_EQ(now.c_lflag, s.ModesBefore().c_lflag);
  EXPECT_EQ(now.c_iflag, s.ModesBefore().c_iflag);
}

// For scripts: output to a pipe is drawn as for a terminal, escape sequences and all.
TEST(PlainText, OutputToAPipeKeepsTheEscapeSequences) {
  const std::string command = "printf 4 | env TERM=xterm-256color LANG=C.UTF-8 " SORAMINE_BINARY " | od -An -c";
  std::FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string dumped;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) dumped.append(buffer, got);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_NE(dumped.find("033   [   2   J"), std::string::npos) << dumped.substr(0, 400);
}

}  // namespace
}  // namespace e2e
