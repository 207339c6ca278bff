// The console operations every screen is built from: the only place the screens'
// escape sequences are spelled (the two console control strings are in
// app/console_sequences.h). The terminal layer spells its own: the size notice's
// reset and clear (terminal/size_notice.cpp) and what it sends the terminal.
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
// Down one row and back over a double-width piece just written (ESC [B ESC [2D):
// the step of a frame's side.
inline constexpr std::string_view kDownUnderPiece = "\x1b[B\x1b[2D";
void PutChar(Console& con, std::uint8_t byte);
void Beep(Console& con);                               // BEL
inline void WriteText(Console& con, std::string_view text) { con.Write(text); }
void WriteText(Console& con, int value);
void WriteText(Console& con, double value);
void NewLine(Console& con);                            // CR LF
std::uint8_t ReadKeyEcho(Console& con);
std::uint8_t ReadKeySilent(Console& con);

// A console control sequence: ESC, then the control string.
void SendConsoleSequence(Console& con, std::string_view control);

}  // namespace screen
