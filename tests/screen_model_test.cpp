// The adapter's model of the old console's screen: what each cell holds after a
// stream, the halves text uncovers, and the streams drawn from it.
#include "terminal/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/screen_map.h"
#include "terminal/gathered_output.h"
#include "content/content_tables.h"
#include "terminal/terminal_encoder.h"
#include "support/recording_console.h"
#include "support/stream_encoding.h"
#include "support/utf8_terminal.h"

namespace terminal {
namespace {

using Part = ScreenModel::Part;

struct CellWant {
  CellPos at;
  std::uint16_t code;
  Part part;
  std::string selection = "0";
};

struct ModelCase {
  const char* name;
  std::vector<std::string> writes;  // Screen calls in order; "\x01E" + key: an echo
  std::vector<CellWant> cells;
  CellPos cursor;
  std::vector<CellPos> lone = {};  // what TakeLoneHalves gives after the writes
};

std::ostream& operator<<(std::ostream& os, const ModelCase& c) { return os << c.name; }

ScreenModel Feed(const std::vector<std::string>& writes) {
  ScreenModel model;
  testing_support::ModelFeed feed(model);
  for (const std::string& w : writes) {
    if (w.size() == 3 && w[0] == '\x01' && w[1] == 'E') {
      feed.Echo(static_cast<std::uint8_t>(w[2]));
    } else {
      feed.Write(w);
    }
  }
  return model;
}

void Read(ScreenModel& model, std::string_view bytes) { testing_support::ModelFeed(model).Write(bytes); }

std::string EchoOf(char key) { return std::string("\x01" "E") + key; }

class ModelFollows : public testing::TestWithParam<ModelCase> {};

TEST_P(ModelFollows, TheStream) {
  const ModelCase& c = GetParam();
  ScreenModel model = Feed(c.writes);
  for (const CellWant& want : c.cells) {
    const ScreenModel::Cell& cell = model.At(want.at.row, want.at.col);
    EXPECT_EQ(cell.code, want.code) << "cell " << want.at.row << "," << want.at.col;
    EXPECT_EQ(cell.part, want.part) << "cell " << want.at.row << "," << want.at.col;
    EXPECT_EQ(model.Selection(cell.selection), want.selection) << "cell " << want.at.row << "," << want.at.col;
  }
  EXPECT_EQ(model.cursor(), c.cursor);
  EXPECT_EQ(model.TakeLoneHalves(), c.lone);
}

const std::string kPieceH = "\x86\xa2";
const std::string kTan = "\x92\x5f";  // 胆

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelFollows,
    testing::Values(
        ModelCase{"TextAtAPosition", {"\x1b[3;5Hab"}, {{{3, 5}, 'a', Part::kNarrow}, {{3, 6}, 'b', Part::kNarrow}},
                  {3, 7}},
        ModelCase{"DoubleByteTakesTwoCells", {"\x1b[2;2H" + kTan},
                  {{{2, 2}, 0x925f, Part::kLeft}, {{2, 3}, 0x925f, Part::kRight}}, {2, 4}},
        // A paced step can end on a lead byte: nothing shows until its trail comes.
        ModelCase{"LeadByteJoinsItsTrailFromALaterWrite", {" \x92", "\x5f"},
                  {{{1, 1}, ' ', Part::kNarrow}, {{1, 2}, 0x925f, Part::kLeft}}, {1, 4}},
        ModelCase{"LoneLeadAndNoCharacterShowAsQuestionMarks", {"\x92 \x80"},
                  {{{1, 1}, '?', Part::kNarrow}, {{1, 2}, ' ', Part::kNarrow}, {{1, 3}, '?', Part::kNarrow}},
                  {1, 4}},
        ModelCase{"HalfWidthKanaIsOneCell", {"\xb1"}, {{{1, 1}, 0xb1, Part::kNarrow}}, {1, 2}},
        ModelCase{"EachCellKeepsItsSelection", {"\x1b[4;37mA\x1b[33mB\x1b[mC"},
                  {{{1, 1}, 'A', Part::kNarrow, "4;37"}, {{1, 2}, 'B', Part::kNarrow, "33"},
                   {{1, 3}, 'C', Part::kNarrow, "0"}},
                  {1, 4}},
        ModelCase{"ClearEmptiesEveryCellAndHomes", {"\x1b[5;5HX\x1b[2JY"},
                  {{{5, 5}, 0, Part::kEmpty}, {{1, 1}, 'Y', Part::kNarrow}}, {1, 2}},
        ModelCase{"CrLfStartsTheNextLine", {"ab\r\ncd"}, {{{2, 1}, 'c', Part::kNarrow}}, {2, 3}},
        ModelCase{"LineFeedOnTheLastRowScrolls", {"\x1b[25;1HA\nB"},
                  {{{24, 1}, 'A', Part::kNarrow}, {{25, 2}, 'B', Part::kNarrow}, {{25, 1}, 0, Part::kEmpty}},
                  {25, 3}},
        ModelCase{"CursorMovesStopAtTheEdges", {"\x1b[30;90H"}, {}, {25, 80}},
        ModelCase{"CursorDownAndLeft", {"\x1b[5;5H\x1b[B\x1b[2D\x1b[10D"}, {}, {6, 1}},
        ModelCase{"HomeWithoutNumbers", {"\x1b[9;9H\x1b[H"}, {}, {1, 1}},
        ModelCase{"TextStopsAtTheLastColumn", {"\x1b[1;79HABC"},
                  {{{1, 79}, 'A', Part::kNarrow}, {{1, 80}, 'C', Part::kNarrow}}, {1, 80}},
        ModelCase{"ADoubleByteThatDoesNotFitIsLost", {"\x1b[1;80H" + kTan}, {{{1, 80}, 0, Part::kEmpty}}, {1, 80}},
        ModelCase{"ControlsOtherThanBelCrLfAreDropped", {"a\x01\x08\x07\x7f" "b"},
                  {{{1, 1}, 'a', Part::kNarrow}, {{1, 2}, 'b', Part::kNarrow}}, {1, 3}},
        ModelCase{"BrokenEscapeIsDropped", {"\x1b\x01x"}, {{{1, 1}, 'x', Part::kNarrow}}, {1, 2}},
        ModelCase{"EchoShowsKeysAndEnterReturns", {"\x1b[3;3H", EchoOf('1'), EchoOf('\r'), EchoOf('\x1b')},
                  {{{3, 3}, '1', Part::kNarrow}}, {3, 1}},
        ModelCase{"EchoJoinsADoubleByteKey", {EchoOf('\x82'), EchoOf('\x50')}, {{{1, 1}, 0x8250, Part::kLeft}},
                  {1, 3}},
        ModelCase{"ScreenOutputDropsAnEchoedLead", {EchoOf('\x82'), "x", EchoOf('\x50')},
                  {{{1, 1}, 'x', Part::kNarrow}, {{1, 2}, 'P', Part::kNarrow}}, {1, 3}},
        // The main menu's title at column 20 over the frame piece at 19-20.
        ModelCase{"TextOverARightHalfLeavesTheLeftAlone", {"\x1b[5;19H" + kPieceH, "\x1b[5;20HA"},
                  {{{5, 19}, 0x86a2, Part::kLoneLeft}, {{5, 20}, 'A', Part::kNarrow}}, {5, 21}, {{5, 19}}},
        // The preface hint's last blank at 41 over the piece at 41-42.
        ModelCase{"TextOverALeftHalfLeavesTheRightAlone", {"\x1b[22;41H" + kPieceH, "\x1b[22;41H "},
                  {{{22, 41}, ' ', Part::kNarrow}, {{22, 42}, 0x86a2, Part::kLoneRight}}, {22, 42}, {{22, 42}}},
        ModelCase{"ADoubleByteAcrossTwoPiecesLeavesBothOuterHalves",
                  {"\x1b[1;1H" + kPieceH + kPieceH, "\x1b[1;2H" + kTan},
                  {{{1, 1}, 0x86a2, Part::kLoneLeft}, {{1, 2}, 0x925f, Part::kLeft}, {{1, 4}, 0x86a2, Part::kLoneRight}},
                  {1, 4}, {{1, 1}, {1, 4}}},
        ModelCase{"AHalfWrittenOverAgainIsNoLongerLone", {"\x1b[1;1H" + kPieceH, "\x1b[1;2HA\x1b[1;1HB"},
                  {{{1, 1}, 'B', Part::kNarrow}}, {1, 2}},
        ModelCase{"APieceWrittenWholeOverAnotherLeavesNothingLone", {"\x1b[1;1H" + kPieceH, "\x1b[1;1H" + kTan},
                  {{{1, 1}, 0x925f, Part::kLeft}}, {1, 3}}),
    [](const testing::TestParamInfo<ModelCase>& param_info) { return std::string(param_info.param.name); });

TEST(ScreenModel, ModesAndTheLastDrawnRow) {
  ScreenModel model;
  EXPECT_FALSE(model.cleared());
  EXPECT_EQ(model.LastDrawnRow(), 0);
  Read(model, "\x1b[?7l\x1b[?25l\x1b[2J\x1b[22;5Hx\x1b[9;1Hy");
  EXPECT_TRUE(model.autowrap_off());
  EXPECT_TRUE(model.cursor_hidden());
  EXPECT_TRUE(model.cleared());
  EXPECT_EQ(model.LastDrawnRow(), 22);
  Read(model, "\x1b[?7h\x1b[?25h\x1b[2J");
  EXPECT_FALSE(model.autowrap_off());
  EXPECT_FALSE(model.cursor_hidden());
  EXPECT_EQ(model.LastDrawnRow(), 0);
}

// --- Streams drawn from the model -------------------------------------------------------------

TEST(EncodeScreen, DrawsTheWrittenCellsInTheirSelectionsThenTheCursor) {
  ScreenModel model;
  Read(model, "\x1b[?7l\x1b[0m\x1b[2J\x1b[36m\x1b[5;19H" + kPieceH + "\x1b[4;37m\x1b[5;20HA \x1b[33m\x1b[7;3H" + kTan +
                  "\x1b[24;5H\a");
  std::string out;
  TerminalEncoder(TerminalEncoding::kUtf8).EncodeScreen(model, out);
  EXPECT_EQ(out,
            "\x1b[0;37;40m\x1b[2J\x1b[H"     // from light grey on black
            "\x1b[?7l"                       // the mode the screens set
            "\x1b[5;19H\x1b[0;37;40;36m-"    // the piece's left half, uncovered: a stand-in
            "\x1b[0;37;40;4;37mA "           // the title's cells, the blank included
            "\x1b[7;3H\x1b[0;37;40;33m胆"    // the double-byte character whole
            "\x1b[0;37;40;33m\x1b[24;5H"     // the selection in force, the cursor
            "\a");                           // and the bell not yet sent
}

std::string StandIns(const ScreenModel& model, std::span<const CellPos> cells) {
  std::string out;
  TerminalEncoder(TerminalEncoding::kUtf8).EncodeStandIns(model, cells, out);
  return out;
}

TEST(EncodeStandIns, DrawsOnlyFramePieceHalvesThenPutsTheCursorBack) {
  ScreenModel model;
  Read(model, "\x1b[36m\x1b[1;1H" + kPieceH + kTan + "\x1b[33m\x1b[1;2Hab");
  const std::vector<CellPos> lone = model.TakeLoneHalves();
  ASSERT_EQ(lone, (std::vector<CellPos>{{1, 1}, {1, 4}}));
  // The kanji's right half has no stand-in; the piece's left half gets one.
  EXPECT_EQ(StandIns(model, lone), "\x1b[0;37;40;36m\x1b[1;1H-\x1b[0;37;40;33m\x1b[1;4H");
  EXPECT_EQ(StandIns(model, std::vector<CellPos>{{1, 4}}), "");
}

TEST(EncodeStandIns, AVerticalPieceGetsABar) {
  ScreenModel model;
  Read(model, "\x1b[3;5H\x86\xa4\x1b[3;6Hx");
  EXPECT_EQ(StandIns(model, model.TakeLoneHalves()), "\x1b[0;37;40m\x1b[3;5H|\x1b[0;37;40m\x1b[3;7H");
}

TEST(SizeNotice, NamesTheSizeNeededAndTheSizeNow) {
  std::string drawn;
  GatheredOutput output(
      TerminalEncoding::kUtf8, [&](std::string_view bytes) { drawn += bytes; });
  output.SetSizeNoticeText(content::size_notice);
  output.ShowSizeNotice({20, 60});
  EXPECT_EQ(drawn,
            "\x1b[0;37;40m\x1b[2J\x1b[H"
            "画面が小さすぎます\r\n"
            "必要 80桁 24行 以上\r\n"
            "現在 60桁 20行\r\n"
            "広げると元の画面に戻ります");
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
    std::string drawn;
    GatheredOutput output(
        TerminalEncoding::kUtf8, [&](std::string_view bytes) { drawn += bytes; });
    output.Write(stream);
    output.Flush();
    testing_support::Utf8Terminal original(GetParam());
    original.Feed(drawn);

    drawn.clear();
    output.Repaint();
    output.Flush();
    testing_support::Utf8Terminal repainted(GetParam());
    repainted.Feed("\x1b[5;5Hjunk");  // whatever the terminal showed meanwhile
    repainted.Feed(drawn);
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
  std::string drawn;
  GatheredOutput output(
      TerminalEncoding::kUtf8, [&](std::string_view bytes) { drawn += bytes; });
  screen::RecordingConsole con("4");
  screen::Session session{con};
  app::RunScreens(session, screen::ScreenId::kMainMenu);
  output.Write(con.output().substr(0, con.output().find("\x1b[2J\x07")));  // up to the closing screen
  output.Flush();
  testing_support::Utf8Terminal terminal(1);
  terminal.Feed(drawn);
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
  GatheredOutput output(TerminalEncoding::kUtf8, [](std::string_view) {});
  output.Write(GetParam().stream);
  if (GetParam().closing_note) {
    output.Finish(true);
  } else {
    output.Flush();
  }
  EXPECT_EQ(output.ExitBytes(), GetParam().leave);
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
  std::string drawn;
  GatheredOutput output(
      TerminalEncoding::kUtf8, [&](std::string_view bytes) { drawn += bytes; });
  output.Write("\x1b[2J\x1b[22;5Hx");
  output.ShowSizeNotice({20, 60});
  EXPECT_NE(drawn.find("60"), std::string::npos);
  EXPECT_EQ(drawn.find("\x1b[22;5H"), std::string::npos) << "the screen is not drawn in a terminal too small";
  EXPECT_EQ(output.ExitBytes(), "\x1b[4;1H\r\n\x1b[0m\x1b[J");
  output.Write("more");
  output.Flush();
  EXPECT_EQ(drawn.find("more"), std::string::npos) << "nothing of the screens' shows over the notice";
}

// --- A console drawn by cells ---------------------------------------------------------------

struct CellsCall {
  CellsDraw what;
  std::uint16_t top_left;  // the code of cell (1, 1) in the screen it was given
  bool bell;
};

TEST(DrawCells, TheScreenIsDrawnFromTheModelWhereBytesWouldBeSentAndNoBytesAreMade) {
  std::string bytes;
  std::vector<CellsCall> calls;
  GatheredOutput output(
      TerminalEncoding::kUtf8, [&](std::string_view b) { bytes += b; });
  output.SetSizeNoticeText(content::size_notice);
  output.DrawCellsInstead([&](const ScreenModel& screen, CellsDraw what) {
    calls.push_back({what, screen.At(1, 1).code, screen.bell_pending()});
  });
  output.Write("\x1b[2J" + kTan + "\a");
  output.Flush();
  output.Flush();  // nothing new: nothing drawn
  output.Write("\x1b[2;1Hx");
  output.Flush();
  output.Repaint();
  output.Flush();
  output.ShowSizeNotice({20, 60});
  output.Write("\x1b[3;1Hy");
  output.Flush();  // the notice stays
  output.Repaint();
  output.Finish(false);
  EXPECT_EQ(bytes, "") << "a console drawn by cells gets no escape sequences";
  EXPECT_EQ(output.ExitBytes(), "") << "not on the way out either";
  const std::vector<std::tuple<CellsDraw, std::uint16_t, bool>> want = {
      {CellsDraw::kWhole, 0x925f, true},    // the first draw, with the bell
      {CellsDraw::kChanged, 0x925f, false},
      {CellsDraw::kWhole, 0x925f, false},   // after a repaint
      {CellsDraw::kWhole, 0x89e6, false},   // the notice: 画
      {CellsDraw::kWhole, 0x925f, false},   // the screen again
      {CellsDraw::kLeave, 0x925f, false},
  };
  ASSERT_EQ(calls.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(std::make_tuple(calls[i].what, calls[i].top_left, calls[i].bell), want[i]) << "call " << i;
  }
}

}  // namespace
}  // namespace terminal
