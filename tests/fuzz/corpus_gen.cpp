// Writes the seed corpus from the real screens: each screen's Shift_JIS stream as
// a recording console receives it, and typical key bytes of a UTF-8 terminal.
//   corpus_gen DIR   (writes DIR/output/* and DIR/keys/*)
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/menu_screens.h"
#include "quiz/quiz_screens.h"
#include "support/recording_console.h"

namespace {

// Keeps the output offset of every key read, so one screen can be cut out of a run.
class SegmentingConsole : public screen::RecordingConsole {
 public:
  using RecordingConsole::RecordingConsole;
  std::uint8_t ReadKey() override {
    key_offsets_.push_back(output().size());
    return RecordingConsole::ReadKey();
  }
  // The bytes written between key read n - 1 (or the start) and key read n.
  std::string Segment(std::size_t n) const {
    const std::size_t from = n == 0 ? 0 : key_offsets_[n - 1];
    return output().substr(from, key_offsets_[n] - from);
  }

 private:
  std::vector<std::size_t> key_offsets_;
};

using ScreenFunction = screen::ScreenId (*)(screen::Session&);

std::string ScreenStream(ScreenFunction screen_function, const std::string& key, int running_score = 0) {
  screen::RecordingConsole con(key);
  screen::Session session{con, running_score};
  screen_function(session);
  return con.output();
}

// Item n of a run through the check, and the next-question prompt before it.
std::string QuizSegment(std::size_t n) {
  std::string keys = "1";
  for (int i = 1; i < 20; ++i) keys += "\r1";
  SegmentingConsole con(keys);
  screen::Session session{con};
  quiz::QuizRun(session);
  return con.Segment(n);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Header byte: encoding in bits 4-5, split lengths in bits 0-3 (see fuzz_input.h).
constexpr char kUtf8 = 0x00;
constexpr char kShiftJis = 0x10;
constexpr char kEucJp = 0x20;
const std::string kCuts = std::string("\x07\x01\x02\x03\x01\x05\x01\x08", 8);  // 7 cuts, some inside characters

void WriteOutputCorpus(const std::string& dir) {
  const std::vector<std::pair<std::string, std::string>> screens = {
      {"main-menu", ScreenStream(app::MainMenu, "4")},
      {"preface", ScreenStream(app::PrefaceScreen, "\r")},
      {"diagnosis-menu", ScreenStream(app::DiagnosisMenu, "z")},
      {"glossary", ScreenStream(app::GlossaryScreen, "z")},
      {"closing", ScreenStream(app::ClosingScreen, "")},
      {"item-01", QuizSegment(0)},
      {"next-prompt", QuizSegment(1)},
      {"item-08", QuizSegment(14)},
      {"item-20", QuizSegment(38)},
      {"result-20", ScreenStream(quiz::ScoreVerdict, "", 40) + ScreenStream(quiz::ResultPrompt, "w")},
      {"result-07", ScreenStream(quiz::ScoreVerdict, "", 27) + ScreenStream(quiz::ResultPrompt, "t")},
  };
  for (const auto& [name, stream] : screens) WriteFile(dir + "/" + name, kUtf8 + stream);
  WriteFile(dir + "/main-menu-cut", kCuts + screens[0].second);
  WriteFile(dir + "/item-08-cut", kCuts + screens[7].second);
  WriteFile(dir + "/main-menu-sjis", kShiftJis + screens[0].second);
  WriteFile(dir + "/result-20-eucjp", kEucJp + screens[9].second);
}

void WriteKeysCorpus(const std::string& dir) {
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"session", std::string(1, kUtf8) + "2a1\r0\r1\r\rx0tz4"},
      {"full-width", std::string(1, kUtf8) + "２ａ１０ｚ"},
      {"ambiguous", std::string(1, kUtf8) + "☆○→※①"},
      {"half-width-kana", std::string(1, kUtf8) + "ｱｲｳﾘﾀｰﾝ"},
      {"kanji-cut", std::string("\x03\x01\x02\x04", 4) + "胆石症について"},
      {"arrows-and-controls", std::string(1, kUtf8) + "\x1b[A\x1b[B\x1bOP\x03\x04\x7f\x08\t\n"},
      {"no-shift-jis", std::string(1, kUtf8) + "😀€é"},
      {"broken-utf8", std::string(1, kUtf8) + "\xff\xfe\xc0\xaf\xe3\x81 \xed\xa0\x80\xe3"},
      {"after-sequence", std::string(1, kUtf8 | 0x40) + "☆1\r"},
      {"after-lead", std::string(1, kUtf8 | static_cast<char>(0x80)) + "☆1\r"},
      {"shift-jis", std::string(1, kShiftJis) + "\x82\x50\x81\x99\xb1\x92"},
      {"euc-jp", std::string(1, kEucJp) + "\xa3\xb1\xa1\xfa\x8e\xb1\x8f\xb0\xa1"},
  };
  for (const auto& [name, bytes] : keys) WriteFile(dir + "/" + name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  WriteOutputCorpus(dir + "/output");
  WriteKeysCorpus(dir + "/keys");
  return 0;
}
