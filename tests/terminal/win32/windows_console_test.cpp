// The Windows console backend on pipes (keys and output as a script would give
// them) and on a console of its own, with key events put into its input queue.
#include "terminal/win32/windows_console.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "terminal/pace_step.h"
#include "terminal/win32/windows_modes.h"

namespace terminal {
namespace {

using namespace std::chrono_literals;

class Pipe {
 public:
  Pipe() { EXPECT_TRUE(CreatePipe(&read_, &write_, nullptr, 1 << 16)); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  HANDLE read() const { return read_; }
  HANDLE write() const { return write_; }
  void Put(std::string_view bytes) {
    DWORD put = 0;
    ASSERT_TRUE(WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
  }
  // Whatever has arrived so far, without waiting.
  std::string Take() {
    std::string got;
    DWORD available = 0;
    while (PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
      std::string chunk(available, '\0');
      DWORD read = 0;
      if (!ReadFile(read_, chunk.data(), available, &read, nullptr)) break;
      got.append(chunk, 0, read);
    }
    return got;
  }
  void CloseRead() { Close(read_); }
  void CloseWrite() { Close(write_); }

 private:
  static void Close(HANDLE& h) {
    if (h != nullptr) CloseHandle(h);
    h = nullptr;
  }
  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
};

TEST(WindowsConsolePipes, TheScreenIsWrittenAtAKeyRead) {
  Pipe keys, screen;
  keys.Put("1");
  const auto con = OpenWindowsConsole(keys.read(), screen.write(), 0ns, nullptr);
  con->Write("\x1b[2J");
  con->Write("\x82");
  con->Write("\xa0\x81\x99");  // あ split across writes, then ☆
  EXPECT_EQ(screen.Take(), "") << "nothing is written before a key read, a pause or the end";
  EXPECT_EQ(con->ReadKey(), '1');
  // The first clear selects light grey on black before it clears.
  EXPECT_EQ(screen.Take(), "\x1b[0;37;40m\x1b[2J\x1b[Hあ  \x1b" "7\x1b[2D☆\x1b" "8");
}

TEST(WindowsConsolePipes, KeysFromAPipeAreUtf8AsTheOutputIs) {
  Pipe keys, screen;
  keys.Put("１a\r\xe8\x83");  // full-width 1, a, Enter, a character cut off by the end
  keys.CloseWrite();
  const auto con = OpenWindowsConsole(keys.read(), screen.write(), 0ns, nullptr);
  std::string got;
  for (int i = 0; i < 5; ++i) got += static_cast<char>(con->ReadKey());
  EXPECT_EQ(got, "\x82?" "a\r?");
  EXPECT_THROW(con->ReadKey(), screen::InputClosed);
}

TEST(WindowsConsolePipes, AnEscWithNothingAfterItIsTheEscKeyInTime) {
  Pipe keys, screen;
  keys.Put("x\x1b");
  const auto con = OpenWindowsConsole(keys.read(), screen.write(), 0ns, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(con->ReadKey(), 'x');
  EXPECT_EQ(con->ReadKey(), 0x1b);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "the pipe stays open: only the wait can end it";
  keys.Put("\x1b[15~1");
  EXPECT_EQ(con->ReadKey(), '?');
  EXPECT_EQ(con->ReadKey(), '1');
}

TEST(WindowsConsolePipes, EchoShowsOnlyPrintableKeys) {
  Pipe keys, screen;
  keys.Put("x");
  const auto con = OpenWindowsConsole(keys.read(), screen.write(), 0ns, nullptr);
  for (std::uint8_t key : {std::uint8_t{'1'}, std::uint8_t{0x1b}, std::uint8_t{'\r'}, std::uint8_t{0x82},
                           std::uint8_t{0x50}, std::uint8_t{0x07}}) {
    con->Echo(key);
  }
  con->ReadKey();
  // Each echo as it is typed: 1, the carriage return as a move, then １ over the 1.
  EXPECT_EQ(screen.Take(), "\x1b[1;1H\x1b[0;37;40m1\x1b[1;1H１");
}

TEST(WindowsConsolePipes, AClosedOutputIsAFailure) {
  Pipe keys, screen;
  keys.Put("1");
  screen.CloseRead();
  const auto con = OpenWindowsConsole(keys.read(), screen.write(), 0ns, nullptr);
  con->Write("x");
  EXPECT_THROW(con->ReadKey(), screen::OutputFailed);
}

TEST(WindowsConsolePipes, PauseShowsTheOutputAndReallyWaits) {
  Pipe keys, screen;
  const auto con = OpenWindowsConsole(keys.read(), screen.write(), kPaceStep, nullptr);
  con->Write("a");
  const auto start = std::chrono::steady_clock::now();
  con->Pause();
  EXPECT_EQ(screen.Take(), "\x1b[1;1H\x1b[0;37;40ma");
  for (int i = 1; i < 40; ++i) con->Pause();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, 40 * kPaceStep - 40ms);
  EXPECT_LT(elapsed, 2s);
}

TEST(WindowsConsolePipes, TheExitBytesFollowTheStreamAndAreWrittenOnce) {
  Pipe keys, screen;
  keys.Put("12");
  WindowsModes modes(keys.read(), screen.write());
  {
    const auto con = OpenWindowsConsole(keys.read(), screen.write(), 0ns, &modes);
    con->Write("\x1b[?7l\x1b[?25l");
    con->ReadKey();
    con->Write("\x1b[?25h");
    con->ReadKey();
  }
  EXPECT_EQ(screen.Take(), "\x1b[?7l\x1b[?25l\x1b[?25h");
  modes.GiveBack();
  // Nothing was cleared or drawn: the screen is the shell's, only modes and colours come back.
  EXPECT_EQ(screen.Take(), "\x1b[?7h\x1b[0m") << "autowrap is still off, the cursor was shown again";
  modes.GiveBack();
  EXPECT_EQ(screen.Take(), "");
}

// Wine names itself through ntdll; its console accepts VT processing and prints
// the sequences all the same.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// A console of the test's own: its modes and code page as a user's would be.
class OwnConsole : public testing::Test {
 protected:
  void SetUp() override {
    AllocConsole();  // fails when there is one already, which serves as well
    in_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
    out_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (in_ == INVALID_HANDLE_VALUE || out_ == INVALID_HANDLE_VALUE || !GetConsoleMode(in_, &mode)) {
      GTEST_SKIP() << "no console to be had here";
    }
    ASSERT_TRUE(SetConsoleMode(in_, kUserInput));
    ASSERT_TRUE(SetConsoleMode(out_, kUserOutput));
    ASSERT_TRUE(SetConsoleOutputCP(kUserCodePage));
    FlushConsoleInputBuffer(in_);
  }
  void TearDown() override {
    if (in_ != INVALID_HANDLE_VALUE) CloseHandle(in_);
    if (out_ != INVALID_HANDLE_VALUE) CloseHandle(out_);
  }
  DWORD InputMode() const {
    DWORD mode = 0;
    GetConsoleMode(in_, &mode);
    return mode;
  }
  DWORD OutputMode() const {
    DWORD mode = 0;
    GetConsoleMode(out_, &mode);
    return mode;
  }
  void Type(std::initializer_list<std::pair<WORD, wchar_t>> keys, bool with_releases = true) {
    std::vector<INPUT_RECORD> records;
    for (auto [virtual_key, ch] : keys) {
      for (BOOL down : {TRUE, FALSE}) {
        if (!down && !with_releases) continue;
        INPUT_RECORD r{};
        r.EventType = KEY_EVENT;
        r.Event.KeyEvent.bKeyDown = down;
        r.Event.KeyEvent.wRepeatCount = 1;
        r.Event.KeyEvent.wVirtualKeyCode = virtual_key;
        r.Event.KeyEvent.uChar.UnicodeChar = ch;
        records.push_back(r);
      }
    }
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(in_, records.data(), static_cast<DWORD>(records.size()), &written));
  }

  static constexpr DWORD kUserInput = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  static constexpr DWORD kUserOutput = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
  static constexpr UINT kUserCodePage = 932;
  HANDLE in_ = INVALID_HANDLE_VALUE;
  HANDLE out_ = INVALID_HANDLE_VALUE;
};

// A console that follows escape sequences gets them in UTF-8; one that prints them
// as text (wine's, where these tests run) is drawn by cells, under code page 932.
TEST_F(OwnConsole, TakesTheModesAndGivesThemBack) {
  {
    WindowsModes modes(in_, out_);
    EXPECT_EQ(InputMode() & (ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT), 0u) << "no echo, one key per read";
    EXPECT_NE(InputMode() & ENABLE_PROCESSED_INPUT, 0u) << "Ctrl-C stays a break request";
    if (UnderWine()) {
      EXPECT_FALSE(modes.escape_sequences()) << "wine's console prints escape sequences";
    }
    if (modes.escape_sequences()) {
      EXPECT_NE(OutputMode() & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
      EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    } else {
      EXPECT_EQ(OutputMode() & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u) << "a console that prints them";
      EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(932));
    }
  }
  EXPECT_EQ(InputMode(), kUserInput);
  EXPECT_EQ(OutputMode(), kUserOutput);
  EXPECT_EQ(GetConsoleOutputCP(), kUserCodePage);
}

TEST_F(OwnConsole, GiveBackIsFinalAndRepeatable) {
  WindowsModes modes(in_, out_);
  modes.GiveBack();
  modes.GiveBack();
  EXPECT_EQ(InputMode(), kUserInput);
  EXPECT_EQ(GetConsoleOutputCP(), kUserCodePage);
}

TEST_F(OwnConsole, KeyEventsBecomeShiftJisKeys) {
  WindowsModes modes(in_, out_);
  const auto con = OpenWindowsConsole(in_, out_, 0ns, &modes);
  constexpr WORD kNoKey = 0, kShift = VK_SHIFT, kReturn = VK_RETURN;
  Type({{kShift, 0}, {'1', L'1'}, {kNoKey, L'\xFF11'}, {kNoKey, L'\xD83D'}, {kNoKey, L'\xDE00'}, {kReturn, L'\r'}});
  std::string got;
  for (int i = 0; i < 5; ++i) got += static_cast<char>(con->ReadKey());
  EXPECT_EQ(got, "1\x82??\r") << "releases and the shift key add nothing; the emoji has no Shift_JIS form";
}

TEST_F(OwnConsole, ArrowAndFunctionKeysAreOneKeyEach) {
  WindowsModes modes(in_, out_);
  const auto con = OpenWindowsConsole(in_, out_, 0ns, &modes);
  Type({{VK_F5, 0}, {VK_UP, 0}, {VK_HOME, 0}, {'1', L'1'}});
  std::string got;
  for (int i = 0; i < 4; ++i) got += static_cast<char>(con->ReadKey());
  EXPECT_EQ(got, "???1");
}

// A change of the console's size draws the screen again, before the key that follows.
TEST_F(OwnConsole, AWindowSizeEventDrawsTheScreenAgain) {
  Pipe screen;
  WindowsModes modes(in_, screen.write());
  EXPECT_NE(InputMode() & ENABLE_WINDOW_INPUT, 0u) << "size changes come as events";
  const auto con = OpenWindowsConsole(in_, screen.write(), 0ns, &modes);
  con->Write("\x1b[2J\x1b[5;5Hmenu");
  INPUT_RECORD r{};
  r.EventType = WINDOW_BUFFER_SIZE_EVENT;
  r.Event.WindowBufferSizeEvent.dwSize = {100, 30};
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(in_, &r, 1, &written));
  Type({{'x', L'x'}});
  EXPECT_EQ(con->ReadKey(), 'x');
  const std::string out = screen.Take();
  EXPECT_EQ(out.find("\x1b[5;5Hmenu"), out.find("menu") - 6);
  EXPECT_NE(out.find("menu"), out.rfind("menu")) << "drawn once more after the event: " << out;
}

TEST_F(OwnConsole, AltNumpadGivesItsCharacterOnTheRelease) {
  WindowsModes modes(in_, out_);
  const auto con = OpenWindowsConsole(in_, out_, 0ns, &modes);
  INPUT_RECORD r{};
  r.EventType = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown = FALSE;
  r.Event.KeyEvent.wRepeatCount = 1;
  r.Event.KeyEvent.wVirtualKeyCode = VK_MENU;
  r.Event.KeyEvent.uChar.UnicodeChar = L'\xFF12';
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(in_, &r, 1, &written));
  Type({{'x', L'x'}});  // a key behind it: a release not taken shows as x, not as a wait for ever
  ASSERT_EQ(con->ReadKey(), 0x82);
  EXPECT_EQ(con->ReadKey(), kUnmappableKey);  // the second key of ２ selects nothing
  EXPECT_EQ(con->ReadKey(), 'x');
}

}  // namespace
}  // namespace terminal
