#include "screen/win32/windows_console.h"

#include <windows.h>
#include <timeapi.h>

namespace screen {
namespace {

constexpr UINT kTimerPeriodMs = 1;
constexpr DWORD kEventsPerRead = 64;

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

DWORD Milliseconds(std::chrono::nanoseconds step) {
  return static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(step).count());
}

}  // namespace

// The system timer ticks every 15.6 ms unless asked for finer: without this a 5 ms
// pacing step would sleep three times as long.
WindowsConsole::WindowsConsole(void* in, void* out, std::chrono::nanoseconds pace_step, ConsoleModes* modes)
    : in_(in),
      out_(out),
      input_is_console_(IsConsole(in)),
      pace_step_(pace_step),
      output_(
          TerminalEncoding::kUtf8, [this](std::string_view bytes) { WriteAll(bytes); },
          [modes](std::string_view restore) {
            if (modes != nullptr) modes->SetRestoreBytes(restore);
          }),
      decoder_(TerminalEncoding::kUtf8) {
  timeBeginPeriod(kTimerPeriodMs);
}

WindowsConsole::~WindowsConsole() { timeEndPeriod(kTimerPeriodMs); }

void WindowsConsole::Write(std::string_view bytes) { output_.Screen(bytes); }

void WindowsConsole::Echo(std::uint8_t key) { output_.Echo(key); }

std::uint8_t WindowsConsole::ReadKey() {
  Flush();
  while (next_key_ == keys_.size()) FillKeys();
  return static_cast<std::uint8_t>(keys_[next_key_++]);
}

void WindowsConsole::FillKeys() {
  keys_.clear();
  next_key_ = 0;
  if (input_is_console_) {
    ReadKeyEvents();
  } else {
    ReadBytes();
  }
}

// Key events carry UTF-16; as UTF-8 they take the same way to Shift_JIS keys as a
// POSIX terminal's bytes, so a full-width digit is still two keys.
void WindowsConsole::ReadKeyEvents() {
  INPUT_RECORD records[kEventsPerRead];
  while (keys_.empty()) {
    DWORD got = 0;
    if (!ReadConsoleInputW(in_, records, kEventsPerRead, &got)) throw InputClosed();
    std::string utf8;
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      const char16_t unit =
          TypedUnit(key.bKeyDown != 0, key.wVirtualKeyCode, static_cast<char16_t>(key.uChar.UnicodeChar));
      if (unit != 0) event_text_.Add(unit, key.wRepeatCount, utf8);
    }
    decoder_.Feed(utf8, keys_);
  }
}

// A pipe or a file: UTF-8 bytes, as the program writes them.
void WindowsConsole::ReadBytes() {
  char buffer[256];
  DWORD got = 0;
  if (ReadFile(in_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    decoder_.Feed(std::string_view(buffer, got), keys_);
    return;
  }
  decoder_.Finish(keys_);  // end of input (or a broken pipe): a cut-off character still counts
  if (keys_.empty()) throw InputClosed();
}

void WindowsConsole::Pause() {
  Flush();
  Sleep(Milliseconds(pace_step_));
}

void WindowsConsole::Finish() { output_.Finish(); }

void WindowsConsole::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD put = 0;
    if (!WriteFile(out_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) || put == 0) {
      throw OutputFailed("the console no longer takes output");
    }
    bytes.remove_prefix(put);
  }
}

}  // namespace screen
