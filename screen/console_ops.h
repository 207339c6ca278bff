// The console operations every screen is built from. This is the only place that
// spells escape sequences of the screen stream.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/console.h"
#include "screen/display_attr.h"

namespace screen {

inline constexpr std::uint8_t kEnter = 13;

void ClearScreen(Console& con);                        // ESC [2J; the cursor is then home
void MoveCursor(Console& con, int row, int col);       // ESC [row;colH (ESC [H for 0,0)
void SetAttributes(Console& con, DisplayAttr attr);    // ESC [n;...m
void CursorDown(Console& con, int n);                  // ESC [nB (ESC [B for 1)
void CursorLeft(Console& con, int n);                  // ESC [nD (ESC [D for 1)
void PutChar(Console& con, std::uint8_t byte);
void Beep(Console& con);                               // BEL
void WriteText(Console& con, std::string_view text);
void WriteText(Console& con, int value);
void WriteText(Console& con, double value);
void NewLine(Console& con);                            // CR LF
std::uint8_t ReadKeyEcho(Console& con);
std::uint8_t ReadKeySilent(Console& con);

// A console control sequence: ESC, then the control string.
void SendConsoleSequence(Console& con, std::string_view control);

}  // namespace screen
