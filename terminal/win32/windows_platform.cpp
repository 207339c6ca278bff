#include "terminal/win32/windows_platform.h"

#include <windows.h>
#include <timeapi.h>

#include <utility>

#include "screen/console.h"

namespace terminal {
namespace {

constexpr UINT kTimerPeriodMs = 1;
constexpr DWORD kEventsPerRead = 64;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

DWORD Milliseconds(std::chrono::nanoseconds span) {
  if (span <= std::chrono::nanoseconds::zero()) return 0;
  return static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(span).count());
}

}  // namespace

// The system timer ticks every 15.6 ms unless asked for finer: without this a 5 ms
// pacing step would sleep three times as long.
WindowsPlatform::WindowsPlatform(void* in, void* out, WindowsModes* modes)
    : in_(in), out_(out), modes_(modes), input_is_console_(IsConsole(in)), input_is_pipe_(GetFileType(in) == FILE_TYPE_PIPE) {
  timeBeginPeriod(kTimerPeriodMs);
}

WindowsPlatform::~WindowsPlatform() { timeEndPeriod(kTimerPeriodMs); }

void WindowsPlatform::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(out_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) || put == 0) {
      throw screen::OutputFailed("the console no longer takes output");
    }
    bytes.remove_prefix(put);
  }
}

bool WindowsPlatform::ReadInput(std::string& bytes) {
  return input_is_console_ ? ReadKeyEvents(bytes) : ReadBytes(bytes);
}

bool WindowsPlatform::ReadKeyEvents(std::string& bytes) {
  INPUT_RECORD records[kEventsPerRead];
  DWORD got = 0;
  if (!ReadConsoleInputW(in_, records, kEventsPerRead, &got)) return false;
  for (DWORD i = 0; i < got; ++i) {
    if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
    if (records[i].EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
    event_text_.AddEvent({key.bKeyDown != 0, key.wVirtualKeyCode, static_cast<char16_t>(key.uChar.UnicodeChar),
                          key.wRepeatCount, key.dwControlKeyState},
                         bytes);
  }
  return true;
}

// A pipe or a file: UTF-8 bytes, as the program writes them.
bool WindowsPlatform::ReadBytes(std::string& bytes) {
  char buffer[256];
  DWORD got = 0;
  if (!ReadFile(in_, buffer, sizeof buffer, &got, nullptr) || got == 0) return false;  // end, or a broken pipe
  bytes.append(buffer, got);
  return true;
}

Platform::InputWait WindowsPlatform::WaitForInput(std::chrono::nanoseconds limit) {
  if (input_is_console_) {
    return WaitForSingleObject(in_, Milliseconds(limit)) == WAIT_OBJECT_0 ? InputWait::kReady : InputWait::kNone;
  }
  if (!input_is_pipe_) return InputWait::kReady;  // a file has its bytes, or its end, at once
  // An anonymous pipe has nothing to wait on: look every millisecond.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(in_, nullptr, 0, nullptr, &available, nullptr) || available > 0) return InputWait::kReady;  // or its end
    if (std::chrono::steady_clock::now() >= deadline) return InputWait::kNone;
    Sleep(1);
  }
}

void WindowsPlatform::SleepUntil(std::chrono::steady_clock::time_point deadline) {
  Sleep(Milliseconds(deadline - std::chrono::steady_clock::now()));
}

Platform::Events WindowsPlatform::TakeEvents() {
  Events events;
  events.resized = std::exchange(resized_, false);
  return events;
}

// The window's part of the screen buffer: what the user sees.
std::optional<TerminalSize> WindowsPlatform::Size() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(out_, &info)) return std::nullopt;  // a pipe or a file
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int cols = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows <= 0 || cols <= 0) return std::nullopt;
  return TerminalSize{rows, cols};
}

void WindowsPlatform::KeepExitBytes(std::string_view bytes) {
  if (modes_ != nullptr) modes_->KeepExitBytes(bytes);
}

void WindowsPlatform::GiveBack() {
  if (modes_ != nullptr) modes_->GiveBack();
}

}  // namespace terminal
