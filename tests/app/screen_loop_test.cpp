// The screen map as one loop: whole sessions, and a long run of wrong keys that
// must leave the call depth where it was.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "app/screen_map.h"

#include "content/content_tables.h"
#include "support/recording_console.h"
#include "support/old_console_screen.h"

namespace app {
namespace {

using screen::RecordingConsole;

std::string Answers(const std::string& twenty) {
  std::string keys(1, twenty[0]);
  for (std::size_t i = 1; i < twenty.size(); ++i) keys += std::string("\r") + twenty[i];
  return keys;
}

TEST(ScreenLoop, KeyFourEndsThroughTheClosingNoteWithStatusZero) {
  RecordingConsole con("x4");
  Session session{con};
  RunScreens(session);
  const std::string& out = con.output();
  EXPECT_EQ(out.substr(out.size() - 12), "\r\n\r\n\r\n\r\n\x1b[0m");
  EXPECT_EQ(con.keys_left(), 0u);
}

TEST(ScreenLoop, EveryPathLeadsBackToTheMainMenu) {
  // preface -> menu, glossary -> menu, diagnosis b -> glossary -> menu, diagnosis z -> menu,
  // a whole check -> result -> t -> glossary -> menu, another check -> w -> menu, then 4.
  const std::string keys = std::string("1\r") + "3z" + "2bz" + "2z" + "2a" + Answers("11111111110000000000") + "tz" +
                           "2a" + Answers(std::string(20, '0')) + "w" + "4";
  RecordingConsole con(keys);
  Session session{con};
  RunScreens(session);
  EXPECT_EQ(con.keys_left(), 0u);
  EXPECT_EQ(session.running_score, 20) << "the second check started from 0";
}

TEST(ScreenLoop, SecondCheckStartsFromZero) {
  RecordingConsole con("2a" + Answers(std::string(20, '1')) + "w2a" + Answers(std::string(20, '0')));
  Session session{con};
  EXPECT_THROW(RunScreens(session), screen::InputClosed);
  const std::string& out = con.output();
  testing_support::OldConsoleScreen model;
  model.Feed(out.substr(out.rfind("\x1b[2J\x07")));  // the last result screen
  EXPECT_EQ(model.Text(3, 29, 2), "0 ");
}

// A console that keeps nothing: a million screens would not fit in memory.
class DiscardingConsole : public screen::Console {
 public:
  explicit DiscardingConsole(std::string keys) : keys_(std::move(keys)) {}
  void Write(std::string_view bytes) override { written_ += bytes.size(); }
  void Echo(std::uint8_t) override {}
  std::uint8_t ReadKey() override {
    if (next_ == keys_.size()) throw screen::InputClosed();
    return static_cast<std::uint8_t>(keys_[next_++]);
  }
  void Pause() override {}
  std::size_t written_ = 0;

 private:
  std::string keys_;
  std::size_t next_ = 0;
};

void* RunMillionWrongKeys(void* result) {
  DiscardingConsole con(std::string(1'000'000, 'x') + "4");
  Session session{con};
  RunScreens(session);
  *static_cast<int*>(result) = 0;
  return nullptr;
}

TEST(ScreenLoop, AMillionWrongKeysRunInASmallFixedStack) {
  // Screens that called one another would need a frame per redraw; 1 MiB holds
  // only a few thousand of them.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  int status = -1;
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, RunMillionWrongKeys, &status), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(status, 0);
}

class FailingConsole : public RecordingConsole {
 public:
  using RecordingConsole::RecordingConsole;
  void Pause() override { throw screen::OutputFailed("gone"); }
};

TEST(RunProgram, EndOfInputIsStatus0AndOutputThatCannotBeShownIsStatus1) {
  RecordingConsole ended("x");
  Session session{ended};
  std::vector<bool> finished;
  EXPECT_EQ(RunProgram(session, [&](bool closing_note_shown) { finished.push_back(closing_note_shown); }), 0);
  EXPECT_EQ(finished, std::vector<bool>{false}) << "what is gathered is still sent, below the screen";

  FailingConsole failing("1");  // the preface's first paced step cannot be shown
  Session failing_session{failing};
  EXPECT_EQ(RunProgram(failing_session, [](bool) {}), 1);

  RecordingConsole closing("4");
  Session closing_session{closing};
  EXPECT_EQ(RunProgram(closing_session, [&](bool closing_note_shown) { finished.push_back(closing_note_shown); }), 0);
  EXPECT_EQ(finished, (std::vector<bool>{false, true})) << "the closing note keeps its own end";
  EXPECT_EQ(RunProgram(closing_session, [](bool) { throw screen::OutputFailed("gone at the end"); }), 1);
}

}  // namespace
}  // namespace app
