#include "terminal/win32/windows_modes.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "terminal/way_out.h"

#include "terminal/win32/vt_probe.h"

namespace terminal {
namespace {

constexpr DWORD kInputOff = ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT | ENABLE_MOUSE_INPUT;
constexpr UINT kShiftJis = 932;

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
  bool escape_sequences = true;  // false: a console that would show them raw
  bool have_cursor = false;
  CONSOLE_CURSOR_INFO cursor{};  // drawn by cells, the cursor is hidden through the API
  bool have_attributes = false;
  WORD attributes = 0;  // the colours the console had before the program drew
  bool have_cells_way_out = false;  // drawn by cells: what the way out does there
  CellsWayOut cells_way_out{};
  UINT output_code_page = 0;  // 0: not changed
  char restore_bytes[kExitBytesMost] = {};
  std::size_t restore_length = 0;
};
SavedState g_saved;

void WriteRestoreBytes() {
  DWORD written = 0;
  if (g_saved.restore_length > 0 && g_saved.escape_sequences) {
    WriteFile(g_saved.out, g_saved.restore_bytes, static_cast<DWORD>(g_saved.restore_length), &written, nullptr);
  }
  g_saved.restore_length = 0;
}

// The screen drawn by cells given back, as the restore bytes do it otherwise.
void LeaveCellsLocked() {
  if (!g_saved.have_cells_way_out) return;
  g_saved.have_cells_way_out = false;
  const CellsWayOut& way = g_saved.cells_way_out;
  if (way.colours) SetConsoleTextAttribute(g_saved.out, way.attributes);
  if (way.cursor_back) {
    const CONSOLE_CURSOR_INFO cursor{way.cursor_size, way.cursor_visible};
    SetConsoleCursorInfo(g_saved.out, &cursor);
  }
  if (way.move) SetConsoleCursorPosition(g_saved.out, COORD{way.x, way.y});
  DWORD written = 0;
  if (way.below) WriteConsoleW(g_saved.out, L"\r\n", 2, &written, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!way.fill_rest || !GetConsoleScreenBufferInfo(g_saved.out, &info)) return;
  const COORD from = info.dwCursorPosition;
  const int window_end = (info.srWindow.Bottom - from.Y) * info.dwSize.X + (info.dwSize.X - from.X);
  if (window_end <= 0) return;
  const auto count = static_cast<DWORD>(window_end);
  FillConsoleOutputCharacterW(g_saved.out, L' ', count, from, &written);
  FillConsoleOutputAttribute(g_saved.out, way.colours ? way.attributes : info.wAttributes, count, from, &written);
}

// In reverse order of taking: the restore bytes still need VT processing.
void RestoreLocked() {
  WriteRestoreBytes();
  // Without escape sequences the colours and the cursor were changed through the API.
  if (g_saved.have_attributes) SetConsoleTextAttribute(g_saved.out, g_saved.attributes);
  LeaveCellsLocked();
  if (g_saved.have_cursor) SetConsoleCursorInfo(g_saved.out, &g_saved.cursor);
  g_saved.have_attributes = false;
  g_saved.have_cursor = false;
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

void SaveLooks() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  g_saved.have_attributes = GetConsoleScreenBufferInfo(g_saved.out, &info) != 0;
  if (g_saved.have_attributes) g_saved.attributes = info.wAttributes;
  g_saved.have_cursor = GetConsoleCursorInfo(g_saved.out, &g_saved.cursor) != 0;
}

void TakeOutput() {
  if (!GetConsoleMode(g_saved.out, &g_saved.output_mode)) return;
  g_saved.have_output_mode = true;
  const DWORD processed = g_saved.output_mode | ENABLE_PROCESSED_OUTPUT;
  // The legacy console (Windows 10's "use legacy console", older Windows) refuses
  // VT processing, and some consoles accept it but print the sequences: both are
  // then drawn cell by cell.
  if (!SetConsoleMode(g_saved.out, processed | ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
      !FollowsEscapeSequences(g_saved.out)) {
    g_saved.escape_sequences = false;
    SetConsoleMode(g_saved.out, processed);  // a bell still sounds without moving anything
    SaveLooks();
  }
  // The legacy console gives a double-width character two cells only under a
  // double-byte code page; its cells are written in UTF-16 either way.
  const UINT wanted = g_saved.escape_sequences ? CP_UTF8 : kShiftJis;
  const UINT code_page = GetConsoleOutputCP();
  if (code_page != wanted && SetConsoleOutputCP(wanted)) g_saved.output_code_page = code_page;
}

}  // namespace

WindowsModes::WindowsModes(void* in, void* out) {
  AcquireSRWLockExclusive(&g_saved.lock);
  g_saved.in = in;
  g_saved.out = out;
  g_saved.escape_sequences = true;
  g_saved.have_cells_way_out = false;
  TakeInput();
  TakeOutput();
  ReleaseSRWLockExclusive(&g_saved.lock);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

WindowsModes::~WindowsModes() {
  GiveBack();
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

void WindowsModes::KeepExitBytes(std::string_view bytes) {
  if (bytes.size() > sizeof g_saved.restore_bytes) throw std::length_error("exit bytes longer than a way out takes");
  AcquireSRWLockExclusive(&g_saved.lock);
  g_saved.restore_length = bytes.size();
  std::memcpy(g_saved.restore_bytes, bytes.data(), bytes.size());
  ReleaseSRWLockExclusive(&g_saved.lock);
}

void WindowsModes::KeepCellsWayOut(const CellsWayOut& way_out) {
  AcquireSRWLockExclusive(&g_saved.lock);
  g_saved.cells_way_out = way_out;
  g_saved.have_cells_way_out = true;
  ReleaseSRWLockExclusive(&g_saved.lock);
}

void WindowsModes::GiveBack() { RestoreNow(); }

bool WindowsModes::escape_sequences() const {
  AcquireSRWLockExclusive(&g_saved.lock);
  const bool escapes = g_saved.escape_sequences;
  ReleaseSRWLockExclusive(&g_saved.lock);
  return escapes;
}

}  // namespace terminal
