// The probe that tells a console following escape sequences from one printing
// them, on a console screen buffer of the test's own.
#include "terminal/win32/vt_probe.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace terminal {
namespace {

constexpr WORD kColours = FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_BLUE;

class VtProbe : public testing::Test {
 protected:
  void SetUp() override {
    AllocConsole();  // fails when there is one already, which serves as well
    out_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (out_ == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console to be had here";
    size_ = Info().dwSize;
    ASSERT_GE(size_.X, 80);
    ASSERT_GE(size_.Y, 30);
  }
  void TearDown() override {
    if (out_ != INVALID_HANDLE_VALUE) CloseHandle(out_);
  }

  SMALL_RECT All() const { return {0, 0, static_cast<SHORT>(size_.X - 1), static_cast<SHORT>(size_.Y - 1)}; }
  // Every cell a letter of its own, in colours of its own.
  void FillCells() {
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(size_.X) * size_.Y);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      cells[i].Char.UnicodeChar = static_cast<wchar_t>(L'A' + i % 26);
      cells[i].Attributes = static_cast<WORD>(kColours ^ (i % 7));
    }
    SMALL_RECT all = All();
    ASSERT_TRUE(WriteConsoleOutputW(out_, cells.data(), size_, COORD{0, 0}, &all));
  }
  std::vector<CHAR_INFO> Cells() const {
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(size_.X) * size_.Y);
    SMALL_RECT all = All();
    EXPECT_TRUE(ReadConsoleOutputW(out_, cells.data(), size_, COORD{0, 0}, &all));
    return cells;
  }
  CONSOLE_SCREEN_BUFFER_INFO Info() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(GetConsoleScreenBufferInfo(out_, &info));
    return info;
  }

  HANDLE out_ = INVALID_HANDLE_VALUE;
  COORD size_{};
};

// Without virtual-terminal processing every console prints the bytes, ESC included.
TEST_F(VtProbe, ASequencePrintedAsTextIsFound) {
  ASSERT_TRUE(SetConsoleMode(out_, ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT));
  EXPECT_FALSE(FollowsEscapeSequences(out_));
}

// The cursor on the buffer's last line, near its end, the window scrolled away from
// it (a user reading back): what the probe printed is gone, nothing scrolled, and
// cursor and window are where they were.
TEST_F(VtProbe, LeavesNothingBehind) {
  FillCells();
  const SHORT last = static_cast<SHORT>(size_.Y - 1);
  ASSERT_TRUE(SetConsoleCursorPosition(out_, COORD{70, last}));
  SMALL_RECT window{0, 5, static_cast<SHORT>(size_.X - 1), 5 + 24};
  ASSERT_TRUE(SetConsoleWindowInfo(out_, TRUE, &window));
  const std::vector<CHAR_INFO> cells = Cells();

  FollowsEscapeSequences(out_);

  const std::vector<CHAR_INFO> now = Cells();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    ASSERT_EQ(now[i].Char.UnicodeChar, cells[i].Char.UnicodeChar) << "cell " << i % size_.X << ", " << i / size_.X;
    ASSERT_EQ(now[i].Attributes, cells[i].Attributes) << "cell " << i % size_.X << ", " << i / size_.X;
  }
  const CONSOLE_SCREEN_BUFFER_INFO info = Info();
  EXPECT_EQ(info.dwCursorPosition.X, 70);
  EXPECT_EQ(info.dwCursorPosition.Y, last);
  EXPECT_EQ(info.srWindow.Top, 5);
  EXPECT_EQ(info.srWindow.Bottom, 5 + 24);
}

}  // namespace
}  // namespace terminal
