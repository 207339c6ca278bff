// The output side for terminals that take escape sequences: the bytes it gathers
// and sends at each show, the whole screen drawn again from the model, the size
// notice, and the bytes of the way out.
#include "terminal/gathered_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screen_map.h"
#include "content/content_tables.h"
#include "support/recording_console.h"
#include "support/utf8_terminal.h"
#include "terminal/size_notice.h"

namespace terminal {
namespace {

// The side as the core drives it: the model takes each token first, and the halves
// text has left alone go to the side after each write.
class EscapeSide : private TokenSink {
 public:
  EscapeSide()
      : side_(TerminalEncoding::kUtf8, [this](std::string_view b) { writes.emplace_back(b); },
              [this](std::string_view b) { exit_bytes = b; }) {}

  void Write(std::string_view bytes) {
    reader_.Read(bytes, *this);
    const std::vector<CellPos> lone = model_.TakeLoneHalves();
    if (!lone.empty()) side_.StandIns(model_, lone);
  }
  void Show() {
    side_.Show(model_);
    model_.BellSent();
  }
  void Repaint() { side_.Repaint(model_); }
  // The notice in place of the screen, as the core shows it.
  void ShowNotice(TerminalSize now) {
    side_.Drop();
    ScreenModel own;
    own_ = &own;
    StreamReader reader;
    std::array<std::string_view, kSizeNoticePieces> text;
    std::copy(content::size_notice.begin(), content::size_notice.end(), text.begin());
    reader.Read(SizeNoticeStream(text, now), *this);
    side_.ShowOwn(own);
    notice_rows_ = own.LastDrawnRow();
    own_ = nullptr;
  }
  void KeepWayOut(bool closing_note, bool notice) {
    side_.KeepWayOut(PlanWayOut(model_, closing_note, notice ? notice_rows_ : 0));
  }
  std::string written() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }

  std::vector<std::string> writes;
  std::string exit_bytes;

 private:
  void Take(const StreamToken& token) override {
    ScreenModel& screen = own_ != nullptr ? *own_ : model_;
    side_.Take(token, screen.Apply(token), screen);
  }

  StreamReader reader_;
  ScreenModel model_;
  ScreenModel* own_ = nullptr;
  int notice_rows_ = 0;  // the rows the notice last shown takes
  GatheredOutput side_;
};

TEST(GatheredOutput, EverythingGatheredGoesOutInOneWriteAtTheShow) {
  EscapeSide side;
  side.Write("\x1b[2J");
  side.Write("\x1b[3;3Hab");
  EXPECT_TRUE(side.writes.empty()) << "nothing before the show";
  side.Show();
  side.Show();
  ASSERT_EQ(side.writes.size(), 1u) << "nothing more to send: no write";
  EXPECT_EQ(side.writes[0], "\x1b[0;37;40m\x1b[2J\x1b[H\x1b[3;3Hab");
}

TEST(SizeNotice, NamesTheSizeNeededAndTheSizeNow) {
  EscapeSide side;
  side.Write("\x1b[2J\x1b[22;5Hx");
  side.ShowNotice({20, 60});
  EXPECT_EQ(side.written(),
            "\x1b[0;37;40m\x1b[2J\x1b[H"
            "画面が小さすぎます\r\n"
            "必要 80桁 24行 以上\r\n"
            "現在 60桁 20行\r\n"
            "広げると元の画面に戻ります") << "what was gathered is dropped for it";
}

// --- The whole screens: drawn again from the model, they look as they did -----------------------

// Every screen of a run, as the screens wrote it, up to each key read.
std::vector<std::string> ScreensOfARun() {
  std::string keys = "x1\r3z2a";
  for (int item = 1; item <= 20; ++item) keys += item == 1 ? "1" : "\r0";
  keys += "tz4";
  screen::RecordingConsole con(keys);
  screen::Session session{con};
  app::RunScreens(session);
  std::vector<std::string> screens;
  for (std::size_t at = 0; (at = con.output().find("\x1b[2J", at + 1)) != std::string::npos;) {
    screens.push_back(con.output().substr(0, at));
  }
  screens.push_back(con.output());
  return screens;
}

class Repaint : public testing::TestWithParam<int> {};

TEST_P(Repaint, ShowsEveryScreenAsItsOwnStreamDidWithStandIns) {
  for (const std::string& stream : ScreensOfARun()) {
    EscapeSide side;
    side.Write(stream);
    side.Show();
    testing_support::Utf8Terminal original(GetParam());
    original.Feed(side.written());

    side.writes.clear();
    side.Repaint();
    side.Show();
    testing_support::Utf8Terminal repainted(GetParam());
    repainted.Feed("\x1b[5;5Hjunk");  // whatever the terminal showed meanwhile
    repainted.Feed(side.written());
    for (int row = 1; row <= testing_support::Utf8Terminal::kRows; ++row) {
      for (int col = 1; col <= testing_support::Utf8Terminal::kCols; ++col) {
        ASSERT_EQ(repainted.At(row, col), original.At(row, col)) << "cell " << row << "," << col << " after "
                                                                 << stream.size() << " bytes";
      }
    }
    ASSERT_EQ(repainted.row(), original.row());
    ASSERT_EQ(repainted.col(), original.col());
  }
}

INSTANTIATE_TEST_SUITE_P(NarrowAndWide, Repaint, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return param_info.param == 1 ? std::string("AmbiguousNarrow") : std::string("AmbiguousWide");
                         });

TEST(Repaint, TheMainMenuShowsTheStandInsOfItsTitle) {
  EscapeSide side;
  screen::RecordingConsole con("4");
  screen::Session session{con};
  app::RunScreens(session, screen::ScreenId::kMainMenu);
  side.Write(con.output().substr(0, con.output().find("\x1b[2J\x07")));  // up to the closing screen
  side.Show();
  testing_support::Utf8Terminal terminal(1);
  terminal.Feed(side.written());
  EXPECT_EQ(terminal.At(5, 17), "－");
  EXPECT_EQ(terminal.At(5, 19), "-");
  EXPECT_EQ(terminal.At(5, 20), "ソ");
  EXPECT_EQ(terminal.At(5, 32), "-");
  EXPECT_EQ(terminal.At(5, 33), "－");
}

// --- The bytes of the way out ------------------------------------------------------------------

struct LeaveCase {
  const char* name;
  std::string stream;
  bool closing_note;
  std::string leave;
};

std::ostream& operator<<(std::ostream& os, const LeaveCase& c) { return os << c.name; }

class Leave : public testing::TestWithParam<LeaveCase> {};

TEST_P(Leave, GivesTheTerminalBack) {
  EscapeSide side;
  side.Write(GetParam().stream);
  side.KeepWayOut(GetParam().closing_note, false);
  EXPECT_EQ(side.exit_bytes, GetParam().leave);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Leave,
    testing::Values(
        // Below the lowest row drawn, autowrap back on, then the terminal's own colours.
        LeaveCase{"BelowTheMenusFrame", "\x1b[?7l\x1b[2J\x1b[22;5Hx\x1b[18;20Hy", false,
                  "\x1b[22;1H\r\n\x1b[?7h\x1b[0m\x1b[J"},
        // From the last row the line feed scrolls up one line.
        LeaveCase{"BelowTheLastRow", "\x1b[2J\x1b[25;1Hx", false, "\x1b[25;1H\r\n\x1b[0m\x1b[J"},
        LeaveCase{"ClearedAndNothingDrawn", "\x1b[2J", false, "\x1b[H\x1b[0m\x1b[J"},
        // Before the first clear the screen is the shell's: it is left alone.
        LeaveCase{"NothingCleared", "\x1b[?25l", false, "\x1b[?25h\x1b[0m"},
        // The closing note keeps its own end: row 18, column 1.
        LeaveCase{"AfterTheClosingNote", "\x1b[?7l\x1b[2J\x1b[14;10Hx\x1b[?7h\r\n\r\n\r\n\r\n\x1b[0m", true,
                  "\x1b[0m\x1b[J"}),
    [](const testing::TestParamInfo<LeaveCase>& param_info) { return std::string(param_info.param.name); });

TEST(Leave, WhileTheSizeNoticeShowsItStartsBelowTheNotice) {
  EscapeSide side;
  side.Write("\x1b[?7l\x1b[2J\x1b[22;5Hx");
  side.ShowNotice({20, 60});
  side.KeepWayOut(false, true);
  EXPECT_EQ(side.exit_bytes, "\x1b[4;1H\r\n\x1b[?7h\x1b[0m\x1b[J");
}

// The longest way out fits the room every platform keeps for it.
TEST(Leave, TheLongestWayOutFitsTheRoomKeptForIt) {
  const WayOut longest{.cursor = WayOut::Cursor::kBelowRow, .row = ScreenModel::kRows, .autowrap_on = true,
                       .cursor_shown = true, .drawn_on = true};
  EXPECT_EQ(TerminalEncoder::ExitBytes(longest).size(), kExitBytesMost);
}

}  // namespace
}  // namespace terminal
