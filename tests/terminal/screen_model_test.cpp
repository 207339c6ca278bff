// The adapter's model of the old console's screen: what each cell holds after a
// stream, the attributes it was written in, the halves text uncovers, and what it
// notes for the next show.
#include "terminal/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/model_feed.h"

namespace terminal {
namespace {

using Part = ScreenModel::Part;

// The attributes of every code the old console knew, each selection from its normal text.
struct SelectCase {
  std::string params;
  Attributes want;
};

TEST(ScreenModelSelects, AttributesFromTheCodesEachSelectionFromTheNormalText) {
  const SelectCase cases[] = {
      {"", {}},
      {"0", {}},
      {"1;4;5;7", {.bold = true, .underline = true, .blink = true, .reverse = true}},
      {"30", {.foreground = Colour::kBlack}},
      {"37", {.foreground = Colour::kWhite}},
      {"41", {.background = Colour::kRed}},
      {"5;44", {.background = Colour::kBlue, .blink = true}},
      {"44;32;0;36", {.foreground = Colour::kCyan}},  // a reset in the middle drops what came before
      {"2;38;99;48", {}},                            // what the old console did not know changes nothing
      {";;;;;;;;;;;;;;;;;1;34", {.foreground = Colour::kBlue, .bold = true}},  // more codes than are read at once
  };
  for (const SelectCase& c : cases) {
    ScreenModel model;
    testing_support::ModelFeed(model).Write("\x1b[1;33m\x1b[" + c.params + "m");
    EXPECT_EQ(model.attributes(), c.want) << "ESC [" << c.params << "m";
  }
}

// What happened since the screen was last shown: a whole clear (only ED 2 with plain
// numbers), a bell, and which rows changed.
struct SinceShownCase {
  std::string stream;
  bool cleared;
  bool bell;
  std::vector<int> rows;  // that changed
};

TEST(ScreenModelSinceShown, TheWholeClearTheBellAndTheRowsThatChanged) {
  std::vector<int> every_row;
  for (int row = 1; row <= ScreenModel::kRows; ++row) every_row.push_back(row);
  const std::vector<int> from_row_5(every_row.begin() + 4, every_row.end());
  const SinceShownCase cases[] = {
      // After a whole clear only the rows written since count: the others are empty.
      {"\x1b[2J", true, false, {}},
      {"\x1b[02J\x1b[3;1Hx", true, false, {3}},
      {"\x1b[9;1Hy\x1b[2J\x1b[3;1Hx", true, false, {3}},
      {"\x1b[J", false, false, from_row_5},  // from the cursor down
      {"\x1b[?2J", false, false, {}},
      {"\x1b[;;;;;;;;;;;;;;;;;2J", false, false, from_row_5},  // a list's first number is what counts: 0
      {"\x1b[5;5H\x1b[K", false, false, {5}},
      {"\x1b[3;1Hab\x1b[7;1H\x92\x5f", false, false, {3, 7}},
      {"\x1b[9;9H\x1b[33m\x1b[?25l", false, false, {}},  // moves, selections and modes change no cell
      {"\a", false, true, {}},
      {"\x1b[25;1H\n", false, false, every_row},  // the screen scrolls
  };
  for (const SinceShownCase& c : cases) {
    ScreenModel model;
    testing_support::ModelFeed feed(model);
    feed.Write("[5;5Hx");
    model.Shown();
    feed.Write(c.stream);
    EXPECT_EQ(model.cleared_since_shown(), c.cleared) << testing::PrintToString(c.stream);
    EXPECT_EQ(model.bells(), c.bell ? 1 : 0) << testing::PrintToString(c.stream);
    std::vector<int> rows;
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      if (model.RowChanged(row)) rows.push_back(row);
    }
    EXPECT_EQ(rows, c.rows) << testing::PrintToString(c.stream);
    if (c.cleared && c.stream.ends_with("2J")) {
      EXPECT_EQ(model.cursor(), (CellPos{1, 1})) << "the clear homes the cursor";
    }
    model.Shown();
    EXPECT_FALSE(model.cleared_since_shown() || model.bells() > 0);
  }
}

struct CellWant {
  CellPos at;
  std::uint16_t code;
  Part part;
  Attributes attributes = {};
};

struct ModelCase {
  const char* name;
  std::vector<std::string> writes;  // Screen calls in order; "\x01E" + key: an echo
  std::vector<CellWant> cells;
  CellPos cursor;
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
    EXPECT_EQ(cell.attributes, want.attributes) << "cell " << want.at.row << "," << want.at.col;
  }
  EXPECT_EQ(model.cursor(), c.cursor);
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
                  {{{1, 1}, 'A', Part::kNarrow, {.foreground = Colour::kWhite, .underline = true}},
                   {{1, 2}, 'B', Part::kNarrow, {.foreground = Colour::kYellow}},
                   {{1, 3}, 'C', Part::kNarrow}},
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
                  {{{5, 19}, 0x86a2, Part::kLoneLeft}, {{5, 20}, 'A', Part::kNarrow}}, {5, 21}},
        // The preface hint's last blank at 41 over the piece at 41-42.
        ModelCase{"TextOverALeftHalfLeavesTheRightAlone", {"\x1b[22;41H" + kPieceH, "\x1b[22;41H "},
                  {{{22, 41}, ' ', Part::kNarrow}, {{22, 42}, 0x86a2, Part::kLoneRight}}, {22, 42}},
        ModelCase{"ADoubleByteAcrossTwoPiecesLeavesBothOuterHalves",
                  {"\x1b[1;1H" + kPieceH + kPieceH, "\x1b[1;2H" + kTan},
                  {{{1, 1}, 0x86a2, Part::kLoneLeft}, {{1, 2}, 0x925f, Part::kLeft}, {{1, 4}, 0x86a2, Part::kLoneRight}},
                  {1, 4}},
        ModelCase{"AHalfWrittenOverAgainIsNoLongerLone", {"\x1b[1;1H" + kPieceH, "\x1b[1;2HA\x1b[1;1HB"},
                  {{{1, 1}, 'B', Part::kNarrow}}, {1, 2}},
        ModelCase{"ANumberBeyondAnIntReadsAsNone", {"\x1b[9;9H\x1b[99999999999;5HA"}, {{{1, 5}, 'A', Part::kNarrow}},
                  {1, 6}},
        // What the old console did not know: no cell and no cursor changes.
        ModelCase{"ParametersNotPlainAreNotRead", {"\x1b[9;9H\x1b[?3;5HA\x1b[1:2H\x1b[>1K"},
                  {{{9, 9}, 'A', Part::kNarrow}}, {9, 10}},
        ModelCase{"EscapeSequencesOtherThanControlSequencesChangeNothing", {"\x1b[9;9H\x1b" "7\x1b(BA\x1b" "8"},
                  {{{9, 9}, 'A', Part::kNarrow}}, {9, 10}},
        ModelCase{"TextAtTheLastColumnOverItsOwnDoubleByte", {"\x1b[1;79H" + kTan + "A"},
                  {{{1, 79}, 0x925f, Part::kLoneLeft}, {{1, 80}, 'A', Part::kNarrow}}, {1, 80}},
        ModelCase{"ADoubleByteScrolledUpIsStillUncoveredThere", {"\x1b[25;1H" + kTan + "\n", "\x1b[24;2HA"},
                  {{{24, 1}, 0x925f, Part::kLoneLeft}, {{24, 2}, 'A', Part::kNarrow}}, {24, 3}},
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

}  // namespace
}  // namespace terminal
