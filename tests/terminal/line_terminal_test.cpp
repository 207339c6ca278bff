// The terminal that can't place text, in front of a platform: line ends as such a
// terminal sends them, the screen written when the program waits, no size; and the
// whole console on it.
#include "terminal/line_terminal.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "app/screen_map.h"
#include "terminal/plain_console.h"

namespace terminal {
namespace {

struct LineEndCase {
  std::string arrived;
  std::string keys;
};

class ReadLineEndsTest : public testing::TestWithParam<LineEndCase> {};

TEST_P(ReadLineEndsTest, ALineEndAfterAKeyIsThatKeysAnEmptyLineIsEnter) {
  std::string bytes = "kept" + GetParam().arrived;
  ReadLineEnds(bytes, 4);
  EXPECT_EQ(bytes, "kept" + GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadLineEndsTest,
    testing::Values(LineEndCase{"", ""}, LineEndCase{"1", "1"},
                    LineEndCase{"1\n", "1"},            // Emacs' shell: "1" RET
                    LineEndCase{"\n", "\r"},            // RET alone is Enter
                    LineEndCase{"\r", "\r"},            // a terminal's Enter
                    LineEndCase{"1\r", "1"},            // a key, then its line's end
                    LineEndCase{"\r\n", "\r"},          // CR LF is one line end
                    LineEndCase{"1\r\n", "1"},
                    LineEndCase{"\n\n", "\r\r"},        // two empty lines
                    LineEndCase{"1\n\n", "1\r"},
                    LineEndCase{"\n\r", "\r\r"},        // LF CR is two
                    LineEndCase{"12\n", "12"},          // every key of the line counts
                    LineEndCase{"\xEF\xBC\x91\n", "\xEF\xBC\x91"},  // a full-width key too
                    LineEndCase{"\x1b[A\n", "\x1b[A"},  // and a key's sequence
                    LineEndCase{"1\n1\n0\n", "110"}));  // lines sent at once

// A platform with keys to come, one piece per read; what is written is kept.
class ScriptedPlatform : public Platform {
 public:
  ScriptedPlatform(std::deque<std::string> pieces, std::string& written, Events events = {})
      : pieces_(std::move(pieces)), written_(written), events_(events) {}
  void WriteAll(std::string_view bytes) override { written_ += bytes; }
  bool ReadInput(std::string& bytes) override {
    written_ += "<wait>";
    if (pieces_.empty()) return false;
    bytes += pieces_.front();
    pieces_.pop_front();
    return true;
  }
  InputWait WaitForInput(std::chrono::nanoseconds) override { return InputWait::kNone; }
  void SleepUntil(std::chrono::steady_clock::time_point) override {}
  Events TakeEvents() override { return std::exchange(events_, {}); }
  std::optional<TerminalSize> Size() override { return TerminalSize{10, 40}; }  // too small for the screens
  void GiveBack() override { written_ += "<given back>"; }

 private:
  std::deque<std::string> pieces_;
  std::string& written_;
  Events events_;
};

TEST(LineTerminal, WritesTheScreenBeforeEachWaitAndAtTheEnd) {
  std::string written;
  auto inner = std::make_unique<ScriptedPlatform>(std::deque<std::string>{"1\n"}, written,
                                                  Platform::Events{.resized = true});
  PlainSide side(*inner, TerminalEncoding::kUtf8);
  LineTerminal lines(std::move(inner), side);
  EXPECT_FALSE(lines.Size().has_value()) << "lines of text have no size to fit";
  EXPECT_FALSE(lines.TakeEvents().any()) << "nor does a resize concern them";

  ScreenModel model;
  StreamReader reader;
  reader.Read("\x1b[2Jfirst", model);
  side.Show(model);
  std::string keys;
  EXPECT_TRUE(lines.ReadInput(keys));
  EXPECT_EQ(keys, "1");
  reader.Read("\x1b[2Jlast", model);
  side.Show(model);
  lines.GiveBack();
  EXPECT_EQ(written, "first\n<wait>\nlast\n<given back>");
}

// The whole program on a terminal that can't place text: keys from lines, every
// screen a waiting program shows written as text, no escape byte, the closing note
// written at the end.
TEST(PlainConsole, RunsTheScreensAsLinesOfText) {
  std::string written;
  auto platform = std::make_unique<ScriptedPlatform>(std::deque<std::string>{"1\n", "\n", "3\n", "x\n", "z\n", "4\n"},
                                                     written);
  std::unique_ptr<ConsoleCore> console = OpenPlainConsole(std::move(platform), TerminalEncoding::kUtf8);
  screen::Session session{*console};
  EXPECT_EQ(app::RunProgram(session, [&console](bool closing) { console->Finish(closing); }), 0);
  EXPECT_EQ(written.find('\x1b'), std::string::npos);
  const auto count = [&written](std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = written.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
  };
  EXPECT_EQ(count("<wait>"), 6u);
  EXPECT_EQ(count("作業Ｎｏ．を入力して下さい。"), 3u) << "the menu at the start, after the preface and the glossary";
  EXPECT_EQ(count("ﾘﾀｰﾝ･ｷｰ･ｲﾝ menu 戻り"), 1u) << "the preface once: the line feed after 1 is no key";
  EXPECT_EQ(count("ＭＥＮＵ戻りは z を入力"), 2u) << "the glossary, and again after the wrong key x";
  // The closing note, which waits for no key, goes out as the terminal is given back.
  const std::size_t note = written.find("胆嚢摘出後７ケ月を経過した。");
  ASSERT_NE(note, std::string::npos) << written;
  EXPECT_GT(note, written.rfind("<wait>"));
  EXPECT_LT(note, written.rfind("<given back>"));
}

}  // namespace
}  // namespace terminal
