// The console without escape sequences, drawn from the screen model through the
// cell API on a console screen buffer of the test's own and read back cell by cell
// with ReadConsoleOutputW. Wine's console takes VT processing, so the buffer stands
// in for a legacy console: the drawer is the same either way.
#include "terminal/win32/cells_side.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/menu_screens.h"
#include "app/screen_map.h"
#include "content/content_tables.h"
#include "terminal/win32/windows_modes.h"
#include "terminal/win32/windows_console.h"

namespace terminal {
namespace {

using namespace std::chrono_literals;

constexpr WORD kGrey = 0x07;
constexpr WORD kCyan = 0x03;
constexpr WORD kYellow = 0x06;
constexpr WORD kLead = COMMON_LVB_LEADING_BYTE;
constexpr WORD kTrail = COMMON_LVB_TRAILING_BYTE;
constexpr WORD kUnderline = COMMON_LVB_UNDERSCORE;

struct AttributesCase {
  Attributes attributes;
  WORD want;
};

TEST(ConsoleAttributes, EveryCellFromLightGreyOnBlack) {
  const AttributesCase cases[] = {
      {{}, kGrey},
      {{.foreground = Colour::kWhite}, kGrey},
      {{.foreground = Colour::kCyan}, kCyan},    // the main menu's frame
      {{.foreground = Colour::kYellow}, kYellow},  // its prompt
      {{.foreground = Colour::kGreen}, 0x02},
      {{.foreground = Colour::kWhite, .underline = true}, kGrey | kUnderline},  // the title
      {{.background = Colour::kRed}, kGrey | BACKGROUND_RED},
      {{.background = Colour::kBlue}, kGrey | BACKGROUND_BLUE},
      {{.background = Colour::kBlack}, kGrey},
      {{.background = Colour::kBlue, .blink = true}, kGrey | BACKGROUND_BLUE | BACKGROUND_INTENSITY},  // blink: a bright background
      {{.foreground = Colour::kYellow, .bold = true}, kYellow | FOREGROUND_INTENSITY},
      {{.reverse = true}, kGrey},  // what the console cannot show
  };
  for (const AttributesCase& c : cases) {
    EXPECT_EQ(ConsoleAttributes(c.attributes), c.want) << "want " << c.want;
  }
}

struct ShownCell {
  wchar_t ch;
  WORD attributes;
  bool operator==(const ShownCell&) const = default;
};

void PrintTo(const ShownCell& cell, std::ostream* os) {
  *os << "U+" << std::hex << static_cast<unsigned>(cell.ch) << " attributes " << cell.attributes;
}

// A screen buffer of the test's own whose window is scrolled down the buffer, as a
// console that has run other programs before is.
class CellConsole : public testing::Test {
 protected:
  static constexpr SHORT kWindowTop = 10;

  void SetUp() override {
    AllocConsole();  // fails when there is one already, which serves as well
    out_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (out_ == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console to be had here";
    SMALL_RECT window{0, kWindowTop, ScreenModel::kCols - 1, kWindowTop + ScreenModel::kRows - 1};
    ASSERT_TRUE(SetConsoleWindowInfo(out_, TRUE, &window));
    ASSERT_TRUE(SetConsoleTextAttribute(out_, kUserColours));
  }
  void TearDown() override {
    if (out_ != INVALID_HANDLE_VALUE) CloseHandle(out_);
  }

  // A cell of the window, counted from 1 as the screens count.
  ShownCell At(int row, int col) const {
    CHAR_INFO cell{};
    SMALL_RECT region{static_cast<SHORT>(col - 1), static_cast<SHORT>(kWindowTop + row - 1),
                      static_cast<SHORT>(col - 1), static_cast<SHORT>(kWindowTop + row - 1)};
    EXPECT_TRUE(ReadConsoleOutputW(out_, &cell, {1, 1}, {0, 0}, &region));
    return {cell.Char.UnicodeChar, cell.Attributes};
  }
  void Put(int row, int col, wchar_t ch) {
    CHAR_INFO cell{};
    cell.Char.UnicodeChar = ch;
    cell.Attributes = kGrey;
    SMALL_RECT region{static_cast<SHORT>(col - 1), static_cast<SHORT>(kWindowTop + row - 1),
                      static_cast<SHORT>(col - 1), static_cast<SHORT>(kWindowTop + row - 1)};
    ASSERT_TRUE(WriteConsoleOutputW(out_, &cell, {1, 1}, {0, 0}, &region));
  }
  CellPos Cursor() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    EXPECT_TRUE(GetConsoleScreenBufferInfo(out_, &info));
    return {info.dwCursorPosition.Y - kWindowTop + 1, info.dwCursorPosition.X + 1};
  }
  WORD TextColours() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    EXPECT_TRUE(GetConsoleScreenBufferInfo(out_, &info));
    return info.wAttributes;
  }
  bool CursorVisible() const {
    CONSOLE_CURSOR_INFO cursor{};
    EXPECT_TRUE(GetConsoleCursorInfo(out_, &cursor));
    return cursor.bVisible != 0;
  }

  static constexpr WORD kUserColours = FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_BLUE;
  HANDLE out_ = INVALID_HANDLE_VALUE;
};

// Keys from a pipe, the screen into the buffer drawn by cells, as main does it for
// a console without escape sequences.
class CellConsoleProgram : public CellConsole {
 protected:
  void SetUp() override {
    CellConsole::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(CreatePipe(&keys_read_, &keys_write_, nullptr, 1 << 12));
    modes_ = std::make_unique<WindowsModes>(keys_read_, out_);
    auto cells = std::make_unique<CellsSide>(out_, modes_.get());
    cells_ = cells.get();
    console_ = std::make_unique<ConsoleCore>(std::make_unique<WindowsPlatform>(keys_read_, out_, modes_.get()),
                                             std::move(cells), TerminalEncoding::kUtf8, 0ns);
    console_->SetSizeNoticeText(content::size_notice);
  }
  void TearDown() override {
    console_.reset();
    modes_.reset();
    if (keys_read_ != nullptr) CloseHandle(keys_read_);
    if (keys_write_ != nullptr) CloseHandle(keys_write_);
    CellConsole::TearDown();
  }
  void Type(std::string_view keys) {
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(keys_write_, keys.data(), static_cast<DWORD>(keys.size()), &put, nullptr));
  }

  HANDLE keys_read_ = nullptr;
  HANDLE keys_write_ = nullptr;
  std::unique_ptr<WindowsModes> modes_;
  CellsSide* cells_ = nullptr;  // console_'s output side
  std::unique_ptr<ConsoleCore> console_;
};

TEST_F(CellConsoleProgram, TheMainMenuCellForCell) {
  Type("4");
  screen::Session session{*console_};
  EXPECT_EQ(app::MainMenu(session), screen::ScreenId::kClosing);
  // The frame's corner star and its pieces, double width, cyan.
  EXPECT_EQ(At(5, 5), (ShownCell{L'☆', kCyan | kLead}));
  EXPECT_EQ(At(5, 6), (ShownCell{L'☆', kCyan | kTrail}));
  EXPECT_EQ(At(5, 7), (ShownCell{L'－', kCyan | kLead}));
  EXPECT_EQ(At(5, 8), (ShownCell{L'－', kCyan | kTrail}));
  EXPECT_EQ(At(6, 5), (ShownCell{L'｜', kCyan | kLead}));
  // The title over the top edge, underlined; the piece half it leaves is the stand-in.
  EXPECT_EQ(At(5, 19), (ShownCell{L'-', kCyan}));
  EXPECT_EQ(At(5, 20), (ShownCell{L'ソ', kGrey | kUnderline | kLead}));
  EXPECT_EQ(At(5, 21), (ShownCell{L'ソ', kGrey | kUnderline | kTrail}));
  EXPECT_EQ(At(5, 22), (ShownCell{L' ', kGrey | kUnderline}));
  EXPECT_EQ(At(5, 23), (ShownCell{L'ラ', kGrey | kUnderline | kLead}));
  // A label, the yellow prompt, and cleared cells in light grey on black.
  EXPECT_EQ(At(8, 20), (ShownCell{L'1', kGrey}));
  EXPECT_EQ(At(8, 23), (ShownCell{L'ま', kGrey | kLead}));
  EXPECT_EQ(At(18, 20), (ShownCell{L'作', kYellow | kLead}));
  EXPECT_EQ(At(18, 29), (ShownCell{L'．', kYellow | kTrail}));
  EXPECT_EQ(At(1, 1), (ShownCell{L' ', kGrey}));
  EXPECT_EQ(At(25, 80), (ShownCell{L' ', kGrey}));
  // The cursor where the screens left it, behind the prompt.
  EXPECT_EQ(Cursor(), console_->screen_model().cursor());
  EXPECT_EQ(Cursor(), (CellPos{18, 49}));
}

// The whole program from the main menu to its end: the closing note stays with the
// cursor under it, and the console's own colours come back.
TEST_F(CellConsoleProgram, TheProgramEndsAfterTheClosingNoteInTheConsolesColours) {
  Type("4");
  screen::Session session{*console_};
  EXPECT_EQ(app::RunProgram(session, [this](bool closing_note_shown) { console_->Finish(closing_note_shown); }), 0);
  EXPECT_EQ(At(5, 5), (ShownCell{L'☆', kGrey | kLead})) << "the closing frame";
  EXPECT_EQ(At(7, 10).attributes & 0xff, kCyan) << "the note";
  EXPECT_EQ(At(18, 20).ch, L' ') << "the main menu's prompt is gone";
  EXPECT_EQ(Cursor(), console_->screen_model().cursor());
  EXPECT_EQ(TextColours(), kUserColours);
  EXPECT_EQ(At(25, 1), (ShownCell{L' ', kUserColours})) << "the rest below the cursor";
}

struct CharacterCase {
  const char* shift_jis;
  std::vector<ShownCell> want;  // from column 1
};

TEST_F(CellConsoleProgram, CharactersAsTheConsoleShowsThem) {
  const CharacterCase cases[] = {
      {"\x82\xa0", {{L'あ', kGrey | kLead}, {L'あ', kGrey | kTrail}}},
      {"\xb1", {{L'ｱ', kGrey}, {L' ', kGrey}}},                       // half-width katakana: one cell
      {"\x86\xa4", {{L'｜', kGrey | kLead}, {L'｜', kGrey | kTrail}}},  // a frame piece, full width
      {"\x85\x40", {{L'〓', kGrey | kLead}, {L'〓', kGrey | kTrail}}},  // no character in CP932
      {"\x86\xa2\x1b[1;2Hx", {{L'-', kGrey}, {L'x', kGrey}}},          // a lone half: its stand-in
      {"\x82\xa0\x1b[1;2Hx", {{L' ', kGrey}, {L'x', kGrey}}},          // ... or a blank
  };
  for (const CharacterCase& c : cases) {
    console_->Write(std::string("\x1b[2J") + c.shift_jis);
    console_->Pause();
    for (std::size_t col = 0; col < c.want.size(); ++col) {
      EXPECT_EQ(At(1, static_cast<int>(col) + 1), c.want[col]) << testing::PrintToString(c.shift_jis) << " col " << col + 1;
    }
  }
}

TEST_F(CellConsoleProgram, OnlyChangedRowsAreWrittenUnlessTheWholeScreenIsAsked) {
  console_->Write("\x1b[2J\x1b[3;1Ha\x1b[10;1Hb");
  console_->Pause();
  Put(3, 1, L'Z');  // something else draws on row 3
  console_->Write("\x1b[10;1Hc");
  console_->Pause();
  EXPECT_EQ(At(3, 1).ch, L'Z') << "row 3 has not changed: not written again";
  EXPECT_EQ(At(10, 1).ch, L'c');
  cells_->Forget();
  cells_->Show(console_->screen_model());
  EXPECT_EQ(At(3, 1).ch, L'a');
}

TEST_F(CellConsoleProgram, ABellMovesNothing) {
  console_->Write("\x1b[2J\x1b[7;9Hab\a");
  console_->Pause();
  EXPECT_EQ(Cursor(), (CellPos{7, 11}));
  EXPECT_EQ(At(7, 11), (ShownCell{L' ', kGrey}));
  EXPECT_EQ(At(8, 1), (ShownCell{L' ', kGrey}));
}

TEST_F(CellConsoleProgram, TheCursorIsHiddenAndShownAsTheScreensAsk) {
  console_->Write("\x1b[2J\x1b[?25l");
  console_->Pause();
  EXPECT_FALSE(CursorVisible());
  console_->Write("\x1b[?25h");
  console_->Pause();
  EXPECT_TRUE(CursorVisible());
}

TEST_F(CellConsoleProgram, TheWayOutStartsBelowEverythingDrawnInTheConsolesColours) {
  console_->Write("\x1b[2J\x1b[?25l\x1b[44m\x1b[12;30Hend\x1b[3;1H");
  console_->Pause();
  console_->Finish(false);
  EXPECT_EQ(Cursor(), (CellPos{13, 1}));
  EXPECT_EQ(TextColours(), kUserColours);
  EXPECT_TRUE(CursorVisible());
  EXPECT_EQ(At(12, 30), (ShownCell{L'e', kGrey | BACKGROUND_BLUE})) << "what was drawn stays";
  EXPECT_EQ(At(13, 1), (ShownCell{L' ', kUserColours})) << "the rest below in the console's colours";
  EXPECT_EQ(At(25, 80), (ShownCell{L' ', kUserColours}));
}

TEST_F(CellConsoleProgram, AfterTheClosingNoteTheCursorStays) {
  console_->Write("\x1b[2J\x1b[12;30Hnote\x1b[5;7H");
  console_->Pause();
  console_->Finish(true);
  EXPECT_EQ(Cursor(), (CellPos{5, 7}));
  EXPECT_EQ(TextColours(), kUserColours);
}

// As with escape sequences: under the notice, not under the screen it hides.
TEST_F(CellConsoleProgram, EndingWhileTheSizeNoticeShowsLeavesTheCursorUnderTheNotice) {
  SMALL_RECT small{0, kWindowTop, 59, kWindowTop + 19};  // 60 by 20
  ASSERT_TRUE(SetConsoleWindowInfo(out_, TRUE, &small));
  console_->Write("\x1b[2J\x1b[22;5Hhidden");
  CloseHandle(keys_write_);  // nobody there to make the window larger
  keys_write_ = nullptr;
  EXPECT_THROW(console_->Pause(), screen::InputClosed);
  console_->Finish(false);
  EXPECT_EQ(At(1, 1), (ShownCell{L'画', kGrey | kLead})) << "the notice";
  EXPECT_EQ(At(22, 5).ch, L' ') << "the screen behind it is not drawn";
  constexpr int kNoticeRows = 4;  // its first line, the size needed, the size now, its last line
  EXPECT_EQ(Cursor(), (CellPos{kNoticeRows + 1, 1}));
  EXPECT_EQ(At(kNoticeRows + 1, 1), (ShownCell{L' ', kUserColours})) << "the rest below in the console's colours";
}

TEST_F(CellConsole, ABreakLeavesTheCursorBelowEverythingDrawn) {
  HANDLE keys_read = nullptr;
  HANDLE keys_write = nullptr;
  ASSERT_TRUE(CreatePipe(&keys_read, &keys_write, nullptr, 1 << 12));
  {
    WindowsModes modes(keys_read, out_);
    ConsoleCore console(std::make_unique<WindowsPlatform>(keys_read, out_, &modes),
                        std::make_unique<CellsSide>(out_, &modes), TerminalEncoding::kUtf8, 0ns);
    console.Write("\x1b[2J\x1b[20;5Hlast\x1b[2;2H");
    console.Pause();
    EXPECT_EQ(Cursor(), (CellPos{2, 2}));
    modes.GiveBack();  // what Ctrl-C does
    EXPECT_EQ(Cursor(), (CellPos{21, 1}));
    modes.GiveBack();
    EXPECT_EQ(Cursor(), (CellPos{21, 1})) << "once only";
  }
  CloseHandle(keys_read);
  CloseHandle(keys_write);
}

TEST_F(CellConsoleProgram, NothingDrawnBeforeTheFirstClear) {
  Put(1, 1, L'$');  // the shell's prompt
  console_->Write("x");
  console_->Finish(false);
  EXPECT_EQ(At(1, 1).ch, L'$');
}

TEST(WindowsModesEscapes, AConsoleThatTakesVtProcessingAndAPipeTakeEscapeSequences) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 1 << 12));
  {
    WindowsModes modes(read, write);
    EXPECT_TRUE(modes.escape_sequences()) << "bytes to a pipe go on as they are";
  }
  CloseHandle(read);
  CloseHandle(write);
}

}  // namespace
}  // namespace terminal
