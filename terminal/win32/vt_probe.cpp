#include "terminal/win32/vt_probe.h"

#include <windows.h>

namespace terminal {
namespace {

// Cursor Horizontal Absolute to column 10: a sequence the screens rely on anyway.
constexpr char kProbe[] = "\x1b[10G";
constexpr SHORT kFollowedX = 9;  // 0-based
// Enough cells for the probe printed as text (each byte a cell, or "^[" for ESC),
// and no wider than any console, so that printed text never wraps or scrolls.
constexpr SHORT kSpan = 16;

}  // namespace

bool FollowsEscapeSequences(void* out) {
  CONSOLE_SCREEN_BUFFER_INFO before;
  if (!GetConsoleScreenBufferInfo(out, &before) || before.dwSize.X < kSpan) return true;
  const SHORT row = before.dwCursorPosition.Y;
  CHAR_INFO saved[kSpan];
  SMALL_RECT area{0, row, kSpan - 1, row};
  if (!ReadConsoleOutputW(out, saved, COORD{kSpan, 1}, COORD{0, 0}, &area)) return true;

  SetConsoleCursorPosition(out, COORD{0, row});
  DWORD written = 0;
  WriteFile(out, kProbe, sizeof kProbe - 1, &written, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO after;
  const bool asked = GetConsoleScreenBufferInfo(out, &after) != 0;

  // Back as it was: the cells, the cursor, and the window, which follows the cursor.
  SMALL_RECT back{0, row, kSpan - 1, row};
  WriteConsoleOutputW(out, saved, COORD{kSpan, 1}, COORD{0, 0}, &back);
  SetConsoleCursorPosition(out, before.dwCursorPosition);
  SetConsoleWindowInfo(out, TRUE, &before.srWindow);
  return !asked || (after.dwCursorPosition.X == kFollowedX && after.dwCursorPosition.Y == row);
}

}  // namespace terminal
