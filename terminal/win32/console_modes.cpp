#include "terminal/win32/console_modes.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace terminal {
namespace {

constexpr DWORD kInputOff = ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT | ENABLE_MOUSE_INPUT;

// What the control handler needs. It runs on a thread of its own, so every access
// holds the lock.
struct SavedState {
  SRWLOCK lock = SRWLOCK_INIT;
  HANDLE in = nullptr;
  HANDLE out = nullptr;
  bool have_input_mode = false;
  DWORD input_mode = 0;
  bool have_output_mode = false;
  DWORD output_mode = 0;
  UINT output_code_page = 0;  // 0: not changed
  char restore_bytes[64] = {};
  std::size_t restore_length = 0;
};
SavedState g_saved;

void WriteRestoreBytes() {
  DWORD written = 0;
  if (g_saved.restore_length > 0) {
    WriteFile(g_saved.out, g_saved.restore_bytes, static_cast<DWORD>(g_saved.restore_length), &written, nullptr);
  }
  g_saved.restore_length = 0;
}

// In reverse order of taking: the restore bytes still need VT processing.
void RestoreLocked() {
  WriteRestoreBytes();
  if (g_saved.output_code_page != 0) SetConsoleOutputCP(g_saved.output_code_page);
  if (g_saved.have_output_mode) SetConsoleMode(g_saved.out, g_saved.output_mode);
  if (g_saved.have_input_mode) {
    SetConsoleMode(g_saved.in, g_saved.input_mode);
    FlushConsoleInputBuffer(g_saved.in);  // keys typed for this program are not the shell's
  }
  g_saved.output_code_page = 0;
  g_saved.have_output_mode = false;
  g_saved.have_input_mode = false;
}

void RestoreNow() {
  AcquireSRWLockExclusive(&g_saved.lock);
  RestoreLocked();
  ReleaseSRWLockExclusive(&g_saved.lock);
}

// A break request (Ctrl-C, Ctrl-Break) ends the program with status 0. Closing the
// console, logging off and shutting down end it as Windows does, after the console
// is given back.
BOOL WINAPI OnConsoleControl(DWORD event) {
  RestoreNow();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(0);
  return FALSE;
}

// One key byte per read, no echo; Ctrl-C stays a break request (processed input).
// VT input makes special keys arrive as the bytes a POSIX terminal sends; a console
// without it still gives every typed character.
void TakeInput() {
  if (!GetConsoleMode(g_saved.in, &g_saved.input_mode)) return;
  g_saved.have_input_mode = true;
  // Window events tell of a change of the console's size (the screen is drawn again).
  const DWORD raw = (g_saved.input_mode & ~kInputOff) | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
  if (!SetConsoleMode(g_saved.in, raw | ENABLE_VIRTUAL_TERMINAL_INPUT)) SetConsoleMode(g_saved.in, raw);
  // A console that reads the keyboard through a host terminal (wine's, for one)
  // takes it only at the first input request: ask once now, so that no key typed
  // while the first screen is drawn is echoed by the host. Peeking removes nothing.
  INPUT_RECORD first;
  DWORD waiting = 0;
  PeekConsoleInputW(g_saved.in, &first, 1, &waiting);
}

void TakeOutput() {
  if (!GetConsoleMode(g_saved.out, &g_saved.output_mode)) return;
  g_saved.have_output_mode = true;
  SetConsoleMode(g_saved.out, g_saved.output_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  const UINT code_page = GetConsoleOutputCP();
  if (code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) g_saved.output_code_page = code_page;
}

}  // namespace

ConsoleModes::ConsoleModes(void* in, void* out) {
  AcquireSRWLockExclusive(&g_saved.lock);
  g_saved.in = in;
  g_saved.out = out;
  TakeInput();
  TakeOutput();
  ReleaseSRWLockExclusive(&g_saved.lock);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

ConsoleModes::~ConsoleModes() {
  GiveBack();
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

void ConsoleModes::KeepExitBytes(std::string_view bytes) {
  AcquireSRWLockExclusive(&g_saved.lock);
  g_saved.restore_length = std::min(bytes.size(), sizeof g_saved.restore_bytes);
  std::memcpy(g_saved.restore_bytes, bytes.data(), g_saved.restore_length);
  ReleaseSRWLockExclusive(&g_saved.lock);
}

void ConsoleModes::GiveBack() { RestoreNow(); }

}  // namespace terminal
