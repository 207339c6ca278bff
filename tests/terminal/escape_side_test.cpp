// The output side for terminals that take escape sequences: what it sends at each
// show for what changed in the screen model, the whole screen after it forgot what
// it showed, and the bytes of the way out.
#include "terminal/escape_side.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/screen_map.h"
#include "support/recording_console.h"
#include "support/shown_stream.h"
#include "support/utf8_terminal.h"

namespace terminal {
namespace {

using testing_support::ShownStream;
using testing_support::Utf8Terminal;

const std::string kNormal = "\x1b[0;37;40m";  // the console's normal text, light grey on black
const std::string kPieceH = "\x86\xa2";
const std::string kTan = "\x92\x5f";  // 胆

// What the side sends for a stream shown once, as a whole.
std::string ShownOnce(std::string_view stream) {
  ShownStream shown(TerminalEncoding::kUtf8);
  return shown.Show(stream);
}

struct SendCase {
  const char* name;
  std::string stream;
  std::string sent;
};

class EscapeSideSends : public testing::TestWithParam<SendCase> {};

TEST_P(EscapeSideSends, TheScreenAsTheModelHoldsIt) { EXPECT_EQ(ShownOnce(GetParam().stream), GetParam().sent); }

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeSideSends,
    testing::Values(
        // The clear is black and homes the cursor, whatever was selected before it.
        SendCase{"AClearIsInTheNormalText", "\x1b[2J", kNormal + "\x1b[2J\x1b[H"},
        SendCase{"AClearUnderABackgroundIsStillBlack", "\x1b[5;44m\x1b[2J", kNormal + "\x1b[2J\x1b[H"},
        SendCase{"TextInItsSelection", "\x1b[2J\x1b[33m\x1b[3;5Hab",
                 kNormal + "\x1b[2J\x1b[H\x1b[3;5H\x1b[0;37;40;33mab"},
        // Every selection from the normal text, its attributes in one order.
        SendCase{"ASelectionInOneOrder", "\x1b[2J\x1b[44;33;7;1;5;4mX", kNormal + "\x1b[2J\x1b[H\x1b[0;37;40;1;4;5;7;33;44mX"},
        SendCase{"TheSameSelectionIsSentOnce", "\x1b[2J\x1b[36mA\x1b[36mB\x1b[1;5H\x1b[36mC",
                 kNormal + "\x1b[2J\x1b[H\x1b[0;37;40;36mAB\x1b[1;5HC"},
        SendCase{"OnlyTheLastSelectionBeforeTextCounts", "\x1b[33m\x1b[2J\x1b[36m\x1b[m\x1b[31mX",
                 kNormal + "\x1b[2J\x1b[H\x1b[0;37;40;31mX"},
        // The cursor ends where the model has it.
        SendCase{"TheCursorWhereTheScreensLeftIt", "\x1b[2J\x1b[24;5H", kNormal + "\x1b[2J\x1b[H\x1b[24;5H"},
        SendCase{"CarriageReturnAndLineFeedAsMoves", "\x1b[2Jab\r\ncd", kNormal + "\x1b[2J\x1b[Hab\x1b[2;1Hcd"},
        SendCase{"TheModesTheScreensSet", "\x1b[?7l\x1b[?25l", "\x1b[?7l\x1b[?25l"},
        // Each bell sounds with the screen it rang on: before the clear, or after it.
        SendCase{"BellsBeforeAndAfterTheClear", "\a\x1b[2JA\a\a", "\a" + kNormal + "\x1b[2J\x1b[HA\a\a"},
        SendCase{"ADoubleByteCharacterWhole", "\x1b[2J\x1b[2;3H" + kTan, kNormal + "\x1b[2J\x1b[H\x1b[2;3H胆"},
        // The half of a frame piece that text left alone: its narrow stand-in. A
        // kanji's half has none: a blank.
        SendCase{"StandInsForLoneHalves", "\x1b[2J\x1b[36m\x1b[1;1H" + kPieceH + kTan + "\x1b[33m\x1b[1;2Hab",
                 kNormal + "\x1b[2J\x1b[H\x1b[0;37;40;36m-\x1b[0;37;40;33mab\x1b[0;37;40;36m \x1b[1;4H"},
        SendCase{"AVerticalPieceGetsABar", "\x1b[2J\x1b[3;5H\x86\xa4\x1b[3;6Hx",
                 kNormal + "\x1b[2J\x1b[H\x1b[3;5H|x"},
        // Before the first clear the screen is the shell's: only what was written goes
        // out, and the cursor is left where the shell had it until something is.
        SendCase{"BeforeTheFirstClearOnlyWhatWasWritten", "\x1b[3;3Hx", "\x1b[3;3H" + kNormal + "x"}),
    [](const testing::TestParamInfo<SendCase>& param_info) { return std::string(param_info.param.name); });

TEST(EscapeSide, EachShowSendsOnlyWhatChanged) {
  ShownStream shown(TerminalEncoding::kUtf8);
  EXPECT_EQ(shown.Show("\x1b[2J\x1b[3;3Hab"), kNormal + "\x1b[2J\x1b[H\x1b[3;3Hab");
  EXPECT_EQ(shown.Show(""), "") << "nothing new: nothing sent";
  EXPECT_EQ(shown.Show(kTan), "胆") << "a paced step: the character at the cursor alone";
  EXPECT_EQ(shown.Show("\x1b[3;3Hab"), "\x1b[3;5H") << "the same cells again: the cursor moves, nothing is drawn";
  EXPECT_EQ(shown.Show("\x1b[3;4HX\x1b[3;7H"), "\x1b[3;4HX\x1b[3;7H");
  EXPECT_EQ(shown.Show("\x1b[2J\x1b[3;3HaX" + kTan), "\x1b[2J\x1b[H\x1b[3;3HaX胆")
      << "a whole clear goes out as a clear, even for the same screen";
  EXPECT_EQ(shown.Show("\x1b[4;3Hab"), "\x1b[4;3Hab");
  EXPECT_EQ(shown.Show("\x1b[4;3H\x1b[K"), "\x1b[4;3H  \x1b[4;3H") << "an erased cell is a blank in the normal text";
  EXPECT_EQ(shown.Show("\x1b[3;3H\x1b[K"), "\x1b[3;1H\x1b[K\x1b[3;3H")
      << "a row whose double-width character is erased: erased on the terminal, and what is left drawn again";
}

TEST(EscapeSide, AModeIsSentWhenItChanges) {
  ShownStream shown(TerminalEncoding::kUtf8);
  EXPECT_EQ(shown.Show("\x1b[?7l"), "\x1b[?7l");
  EXPECT_EQ(shown.Show("\x1b[?7l"), "");
  EXPECT_EQ(shown.Show("\x1b[?7h\x1b[?25l"), "\x1b[?7h\x1b[?25l");
}

// A double-width character the terminal shows is never written over in part
// (terminals differ on what becomes of its other half): its row is erased and drawn
// again whole, the halves the model holds alone as their stand-ins.
TEST(EscapeSide, ACharacterWrittenOverIsDrawnAgainWhole) {
  ShownStream shown(TerminalEncoding::kUtf8);
  shown.Show("\x1b[2J\x1b[1;1H" + kPieceH + kTan);
  EXPECT_EQ(shown.Show("\x1b[1;2HA"), "\x1b[1;1H\x1b[K-A胆\x1b[1;3H")
      << "the piece's left half: its stand-in, before the text";
  EXPECT_EQ(shown.Show("\x1b[1;4HB"), "\x1b[1;1H\x1b[K-A B") << "the kanji's left half: a blank";
  EXPECT_EQ(shown.Show("\x1b[1;2H" + kTan), "\x1b[1;2H胆") << "narrow cells written over whole";
  ShownStream painting(TerminalEncoding::kUtf8, EscapeSide::Clears::kInDefaultColours, TerminalSize{3, 6});
  painting.Show("\x1b[2J\x1b[1;1H" + kPieceH + kTan);
  EXPECT_EQ(painting.Show("\x1b[1;2HA"), "\x1b[1;1H\x1b[K      \x1b[1;1H-A胆\x1b[1;3H")
      << "where the terminal erases in its own colours, the row is painted black first";
}

// However the stream is cut into shows, and whatever the terminal does with a wide
// character written over (blank it, as xterm and tmux do, keep its other half, as
// libvterm and pyte do, or shift the rest of the row, as Emacs' term.el does), the
// terminal ends up with the cells the whole stream drawn afresh gives.
TEST(EscapeSide, ShownInPiecesTheTerminalHoldsWhatTheScreenHolds) {
  std::mt19937 rng(20270104);
  const std::vector<std::string> parts = {kPieceH, kTan, "\x86\xa4", "\x81\x99", "ab", "\x1b[33m", "\x1b[m",
                                          "\x1b[2J", "\x1b[K", "\r\n", "\x1b[B\x1b[2D", "\x1b[25;1H\n"};
  for (int round = 0; round < 200; ++round) {
    for (int ambiguous = 1; ambiguous <= 2; ++ambiguous) {
      ShownStream shown(TerminalEncoding::kUtf8);
      Utf8Terminal blanking(ambiguous);
      Utf8Terminal keeping = Utf8Terminal::KeepingHalves(ambiguous);
      Utf8Terminal shifting = Utf8Terminal::ShiftingRows(ambiguous);
      std::string stream;
      for (int piece = 0; piece < 30; ++piece) {
        std::string bytes = "\x1b[" + std::to_string(1 + rng() % 4) + ";" + std::to_string(1 + rng() % 12) + "H";
        for (int i = 0; i < 3; ++i) bytes += parts[rng() % parts.size()];
        stream += bytes;
        const std::string sent = shown.Show(bytes);
        blanking.Feed(sent);
        keeping.Feed(sent);
        shifting.Feed(sent);
      }
      ShownStream whole(TerminalEncoding::kUtf8);
      Utf8Terminal fresh(ambiguous);
      fresh.Feed(whole.Show(stream));
      for (int row = 1; row <= Utf8Terminal::kRows; ++row) {
        for (int col = 1; col <= Utf8Terminal::kCols; ++col) {
          ASSERT_EQ(blanking.At(row, col), fresh.At(row, col)) << "round " << round << ", cell " << row << "," << col;
          ASSERT_EQ(keeping.At(row, col), fresh.At(row, col)) << "round " << round << ", cell " << row << "," << col;
          ASSERT_EQ(shifting.At(row, col), fresh.At(row, col)) << "round " << round << ", cell " << row << "," << col;
        }
      }
      ASSERT_EQ(blanking.row(), fresh.row()) << "round " << round;
      ASSERT_EQ(blanking.col(), fresh.col()) << "round " << round;
    }
  }
}

// Without back-colour erase a clear is followed by black blanks over the whole
// terminal, in the normal text; the old console's size while the size is not known.
TEST(EscapeSide, ClearsPaintedOverTheTerminalsSize) {
  ShownStream small(TerminalEncoding::kUtf8, EscapeSide::Clears::kInDefaultColours, TerminalSize{2, 3});
  EXPECT_EQ(small.Show("\x1b[4;37m\x1b[2J"), kNormal + "\x1b[2J\x1b[H\x1b[1;1H   \x1b[2;1H   \x1b[H");
  ShownStream unknown(TerminalEncoding::kUtf8, EscapeSide::Clears::kInDefaultColours);
  const std::string sent = unknown.Show("\x1b[2J");
  EXPECT_NE(sent.find("\x1b[25;1H" + std::string(80, ' ')), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[26;1H"), std::string::npos);
}

TEST(EscapeSide, NoKeyEverShowsAsAControlByte) {
  for (int key = 0; key < 256; ++key) {
    ShownStream shown(TerminalEncoding::kUtf8);
    std::string sent = shown.Echo(static_cast<std::uint8_t>(key)) + shown.Echo('[');
    // The moves and the two-column slot of an ambiguous glyph are the side's own.
    for (std::size_t at; (at = sent.find('\x1b')) != std::string::npos;) {
      std::size_t end = at + 1;
      if (sent[end] == '[') {
        while (end < sent.size() && !(sent[end] >= 0x40 && sent[end] <= 0x7E && end > at + 1)) ++end;
      }
      sent.erase(at, end + 1 - at);
    }
    for (const char c : sent) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_FALSE(b < 0x20 || b == 0x7f) << "key " << key << " shows byte " << int(b);
    }
  }
}

// --- The whole screens: drawn again after a forget, they look as they did ---------------------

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

TEST_P(Repaint, ShowsEveryScreenAsItWasShownBefore) {
  for (const std::string& stream : ScreensOfARun()) {
    ShownStream shown(TerminalEncoding::kUtf8);
    Utf8Terminal original(GetParam());
    original.Feed(shown.Show(stream));
    Utf8Terminal repainted(GetParam());
    repainted.Feed("\x1b[5;5Hjunk");  // whatever the terminal showed meanwhile
    repainted.Feed(shown.Repaint());
    for (int row = 1; row <= Utf8Terminal::kRows; ++row) {
      for (int col = 1; col <= Utf8Terminal::kCols; ++col) {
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

// The title is written over the frame's top edge: where it covers half of a piece,
// the other half is the piece's stand-in, on the first draw and on a redraw alike.
TEST(Repaint, TheMainMenuShowsTheStandInsOfItsTitle) {
  screen::RecordingConsole con("4");
  screen::Session session{con};
  app::RunScreens(session, screen::ScreenId::kMainMenu);
  ShownStream shown(TerminalEncoding::kUtf8);
  Utf8Terminal first(1);
  first.Feed(shown.Show(con.output().substr(0, con.output().find("\x1b[2J\x07"))));  // up to the closing screen
  Utf8Terminal again(1);
  again.Feed(shown.Repaint());
  for (const Utf8Terminal* t : {&first, &again}) {
    EXPECT_EQ(t->At(5, 17), "－");
    EXPECT_EQ(t->At(5, 19), "-");
    EXPECT_EQ(t->At(5, 20), "ソ");
    EXPECT_EQ(t->At(5, 32), "-");
    EXPECT_EQ(t->At(5, 33), "－");
  }
}

// The first draw as the console core shows it, a piece at each pause (the titles
// come over the edges drawn before them), and a redraw after a forget, leave the
// same cells: in a terminal that blanks the other half of a wide character written
// over, and in one that, like Emacs' term.el, shifts the rest of the row instead.
// A row where a wide character on the terminal would be written over in part is
// drawn again whole, as on a redraw.
struct FirstDraw {
  const char* name;
  std::string keys;  // from the main menu to the screen, which then waits
};

class TitledEdges : public testing::TestWithParam<FirstDraw> {};

TEST_P(TitledEdges, TheSameCellsOnTheFirstDrawAndOnARedraw) {
  screen::RecordingConsole con(GetParam().keys);
  screen::Session session{con};
  EXPECT_THROW(app::RunScreens(session), screen::InputClosed);
  const std::string_view stream = con.output();
  for (const auto make : {+[] { return Utf8Terminal(1); }, +[] { return Utf8Terminal(2); },
                          +[] { return Utf8Terminal::ShiftingRows(1); }}) {
    ShownStream shown(TerminalEncoding::kUtf8);
    Utf8Terminal first = make();
    std::size_t from = 0;
    for (const std::size_t pause : con.pause_offsets()) {
      first.Feed(shown.Show(stream.substr(from, pause - from)));
      from = pause;
    }
    first.Feed(shown.Show(stream.substr(from)));
    Utf8Terminal again = make();
    again.Feed(shown.Repaint());
    for (int row = 1; row <= Utf8Terminal::kRows; ++row) {
      for (int col = 1; col <= Utf8Terminal::kCols; ++col) {
        ASSERT_EQ(first.At(row, col), again.At(row, col)) << "row " << row << ", column " << col;
      }
    }
  }
}

std::string ToTheResult() {
  std::string keys = "2a1";
  for (int item = 2; item <= 20; ++item) keys += "\r1";
  return keys;
}

INSTANTIATE_TEST_SUITE_P(Screens, TitledEdges,
                         testing::Values(FirstDraw{"MainMenu", ""}, FirstDraw{"Preface", "1"},
                                         FirstDraw{"Item", "2a"}, FirstDraw{"Result", ToTheResult()}),
                         [](const testing::TestParamInfo<FirstDraw>& p) { return std::string(p.param.name); });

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
  ShownStream shown(TerminalEncoding::kUtf8);
  shown.Show(GetParam().stream);
  EXPECT_EQ(shown.ExitBytes(GetParam().closing_note), GetParam().leave);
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
        LeaveCase{"EveryModeBack", "\x1b[?7l\x1b[?25l", false, "\x1b[?7h\x1b[?25h\x1b[0m"},
        // The closing note keeps its own end: row 18, column 1.
        LeaveCase{"AfterTheClosingNote", "\x1b[?7l\x1b[2J\x1b[14;10Hx\x1b[?7h\r\n\r\n\r\n\r\n\x1b[0m", true,
                  "\x1b[0m\x1b[J"}),
    [](const testing::TestParamInfo<LeaveCase>& param_info) { return std::string(param_info.param.name); });

// The longest way out fits the room every platform keeps for it.
TEST(Leave, TheLongestWayOutFitsTheRoomKeptForIt) {
  const WayOut longest{.cursor = WayOut::Cursor::kBelowRow, .row = ScreenModel::kRows, .autowrap_on = true,
                       .cursor_shown = true, .drawn_on = true};
  EXPECT_EQ(EscapeSide::ExitBytes(longest).size(), kExitBytesMost);
}

}  // namespace
}  // namespace terminal
