#include "screen/console_ops.h"

#include <charconv>
#include <string>

namespace screen {
namespace {

constexpr std::string_view kCsi = "\x1b[";  // Control Sequence Introducer
constexpr std::uint8_t kBell = 7;

void AppendNumber(std::string& out, int value) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  out.append(digits, end);
}

// CSI n <final>, with the number left out when it is 1.
void SendCount(Console& con, int n, char final_byte) {
  std::string seq(kCsi);
  if (n != 1) AppendNumber(seq, n);
  seq += final_byte;
  con.Write(seq);
}

}  // namespace

void ClearScreen(Console& con) { con.Write("\x1b[2J"); }  // ED 2: erase display

void MoveCursor(Console& con, int row, int col) {  // CUP: cursor position
  std::string seq(kCsi);
  if (row != 0 || col != 0) {
    AppendNumber(seq, row);
    seq += ';';
    AppendNumber(seq, col);
  }
  seq += 'H';
  con.Write(seq);
}

void SetAttributes(Console& con, DisplayAttr attr) {  // SGR: select graphic rendition
  std::string seq(kCsi);
  for (std::size_t i = 0; i < attr.size(); ++i) {
    if (i != 0) seq += ';';
    AppendNumber(seq, attr[i]);
  }
  seq += 'm';
  con.Write(seq);
}

void CursorDown(Console& con, int n) { SendCount(con, n, 'B'); }  // CUD
void CursorLeft(Console& con, int n) { SendCount(con, n, 'D'); }  // CUB

void PutChar(Console& con, std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  con.Write(std::string_view(&c, 1));
}

void Beep(Console& con) { PutChar(con, kBell); }

void WriteText(Console& con, std::string_view text) { con.Write(text); }

void WriteText(Console& con, int value) {
  std::string digits;
  AppendNumber(digits, value);
  con.Write(digits);
}

std::string_view FormatReal(double value, char (&buffer)[64]) {
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 2, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0.0";
  if (std::string_view(buffer, static_cast<std::size_t>(end - buffer)).find('.') == std::string_view::npos) {
    *end++ = '.';
    *end++ = '0';
  }
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

void WriteText(Console& con, double value) {
  char buffer[64];
  con.Write(FormatReal(value, buffer));
}

void NewLine(Console& con) { con.Write("\r\n"); }

std::uint8_t ReadKeyEcho(Console& con) {
  const std::uint8_t key = con.ReadKey();
  con.Echo(key);
  return key;
}

std::uint8_t ReadKeySilent(Console& con) { return con.ReadKey(); }

}  // namespace screen
