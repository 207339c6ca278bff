// soramine.exe itself on the console these tests run in, wine's console on a
// terminal, which accepts VT processing and prints the sequences as text: the
// program finds that out and draws by cells, the same cells as the cell drawer
// draws here in the test's own buffer.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/menu_screens.h"
#include "terminal/win32/cells_side.h"
#include "terminal/win32/windows_console.h"

namespace terminal {
namespace {

using namespace std::chrono_literals;

constexpr SHORT kCols = ScreenModel::kCols;
constexpr SHORT kRows = ScreenModel::kRows;
using Screen = std::vector<CHAR_INFO>;

// The 80 by 25 cells at the top left of the buffer's window, and the cursor in them.
Screen WindowCells(HANDLE out, COORD* cursor) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  EXPECT_TRUE(GetConsoleScreenBufferInfo(out, &info));
  Screen cells(static_cast<std::size_t>(kCols) * kRows);
  SMALL_RECT area{info.srWindow.Left, info.srWindow.Top, static_cast<SHORT>(info.srWindow.Left + kCols - 1),
                  static_cast<SHORT>(info.srWindow.Top + kRows - 1)};
  EXPECT_TRUE(ReadConsoleOutputW(out, cells.data(), COORD{kCols, kRows}, COORD{0, 0}, &area));
  if (cursor != nullptr) {
    *cursor = COORD{static_cast<SHORT>(info.dwCursorPosition.X - info.srWindow.Left),
                    static_cast<SHORT>(info.dwCursorPosition.Y - info.srWindow.Top)};
  }
  return cells;
}

// The main menu as the cell drawer puts it into a buffer of the test's own.
Screen MainMenuDrawnHere(COORD* cursor) {
  const HANDLE out = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  EXPECT_NE(out, INVALID_HANDLE_VALUE);
  HANDLE keys_read = nullptr;
  HANDLE keys_write = nullptr;
  EXPECT_TRUE(CreatePipe(&keys_read, &keys_write, nullptr, 1 << 12));
  DWORD put = 0;
  EXPECT_TRUE(WriteFile(keys_write, "4", 1, &put, nullptr));
  Screen cells;
  {
    ConsoleCore console(std::make_unique<WindowsPlatform>(keys_read, out, nullptr), std::make_unique<CellsSide>(out, nullptr),
                        TerminalEncoding::kUtf8, 0ns);
    screen::Session session{console};
    app::MainMenu(session);
    cells = WindowCells(out, cursor);
  }
  CloseHandle(keys_read);
  CloseHandle(keys_write);
  CloseHandle(out);
  return cells;
}

// soramine.exe beside this test's directory: build/tests/windows/ and build/.
std::wstring ProgramPath() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  for (int up = 0; up < 3; ++up) path.erase(path.find_last_of(L"\\/"));
  return path + L"\\soramine.exe";
}

void TypeKey(HANDLE in, wchar_t ch) {
  INPUT_RECORD records[2]{};
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    records[i].Event.KeyEvent.bKeyDown = i == 0;
    records[i].Event.KeyEvent.wRepeatCount = 1;
    records[i].Event.KeyEvent.wVirtualKeyCode = static_cast<WORD>(ch);
    records[i].Event.KeyEvent.uChar.UnicodeChar = ch;
  }
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(in, records, 2, &written));
}

bool SameCells(const Screen& a, const Screen& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].Char.UnicodeChar != b[i].Char.UnicodeChar || a[i].Attributes != b[i].Attributes) return false;
  }
  return a.size() == b.size();
}

TEST(ProgramOnWinesConsole, TheMainMenuComesOutCellForCell) {
  AllocConsole();  // fails when there is one already, which serves as well
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr);
  const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || !GetConsoleMode(out, &mode)) {
    GTEST_SKIP() << "no console to be had here";
  }
  COORD want_cursor{};
  const Screen want = MainMenuDrawnHere(&want_cursor);
  FlushConsoleInputBuffer(in);

  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = out;
  start.hStdError = out;
  PROCESS_INFORMATION program{};
  std::wstring command = L"\"" + ProgramPath() + L"\"";
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &program))
      << "starting soramine.exe, error " << GetLastError();

  Screen got;
  COORD cursor{};
  for (const auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
    got = WindowCells(out, &cursor);
    if (SameCells(got, want) && cursor.X == want_cursor.X && cursor.Y == want_cursor.Y) break;
    std::this_thread::sleep_for(50ms);
  }
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].Char.UnicodeChar, want[i].Char.UnicodeChar) << "row " << i / kCols + 1 << " col " << i % kCols + 1;
    EXPECT_EQ(got[i].Attributes, want[i].Attributes) << "row " << i / kCols + 1 << " col " << i % kCols + 1;
    if (HasFailure()) break;
  }
  EXPECT_EQ(cursor.X, want_cursor.X);
  EXPECT_EQ(cursor.Y, want_cursor.Y);

  TypeKey(in, L'4');  // the closing note, then the end
  DWORD status = 1;
  const bool ended = WaitForSingleObject(program.hProcess, 60'000) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(program.hProcess, 1);
  EXPECT_TRUE(ended) << "soramine.exe did not end after 4";
  GetExitCodeProcess(program.hProcess, &status);
  EXPECT_EQ(status, 0u);
  CloseHandle(program.hThread);
  CloseHandle(program.hProcess);
  CloseHandle(in);
  CloseHandle(out);
}

}  // namespace
}  // namespace terminal
