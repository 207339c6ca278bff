#include "screen/console_ops.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace screen {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::string_view kCsi = "\x1b[";  // Control Sequence Introducer
constexpr std::uint8_t kBell = 7;

// A control sequence built on the stack: the screens send hundreds per screen.
class Sequence {
 public:
  Sequence() { Append(kCsi); }
  void Append(std::string_view text) {
    text.copy(end_, text.size());
    end_ += text.size();
  }
  void Append(char c) { *end_++ = c; }
  // Rows, columns and attribute codes are below 100: written without a call.
  void Number(int value) {
    constexpr int kTwoDigits = 100;
    if (value < 0 || value >= kTwoDigits) {
      end_ = std::to_chars(end_, bytes_ + sizeof bytes_, value).ptr;
      return;
    }
    if (value >= 10) *end_++ = static_cast<char>('0' + value / 10);
    *end_++ = static_cast<char>('0' + value % 10);
  }
  std::string_view view() const { return {bytes_, static_cast<std::size_t>(end_ - bytes_)}; }

 private:
  char bytes_[48];  // CSI, two numbers and their separator, a final byte
  char* end_ = bytes_;
};

// CSI n <final>, with the number left out when it is 1.
void MakeCount(Sequence& seq, int n, char final_byte) {
  if (n != 1) seq.Number(n);
  seq.Append(final_byte);
}

void SendCount(Console& con, int n, char final_byte) {
  Sequence seq;
  MakeCount(seq, n, final_byte);
  con.Write(seq.view());
}

// A real in fixed-point form, trailing zeros of the fraction dropped but one kept:
// 75 -> "75.0", 2.5 -> "2.5".
std::string_view FormatReal(double value, char (&buffer)[64]) {
#if defined(__cpp_lib_to_chars)
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 2, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0.0";
#else
  // A C++ library without floating-point to_chars (Emscripten's): the fewest
  // decimals that read back as the same value.
  char* end = nullptr;
  for (int decimals = 0; decimals <= 17 && end == nullptr; ++decimals) {
    const int length = std::snprintf(buffer, sizeof buffer - 2, "%.*f", decimals, value);
    if (length <= 0 || length >= static_cast<int>(sizeof buffer - 2)) return "0.0";
    if (std::strtod(buffer, nullptr) == value) end = buffer + length;
  }
  if (end == nullptr) return "0.0";
#endif
  if (std::string_view(buffer, static_cast<std::size_t>(end - buffer)).find('.') == std::string_view::npos) {
    *end++ = '.';
    *end++ = '0';
  }
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

}  // namespace

void ClearScreen(Console& con) { con.Write("\x1b[2J"); }  // ED 2: erase display

void MoveCursor(Console& con, int row, int col) {  // CUP: cursor position
  Sequence seq;
  if (row != 0 || col != 0) {
    seq.Number(row);
    seq.Append(';');
    seq.Number(col);
  }
  seq.Append('H');
  con.Write(seq.view());
}

void SetAttributes(Console& con, DisplayAttr attr) {  // SGR: select graphic rendition
  Sequence seq;
  for (std::size_t i = 0; i < attr.size(); ++i) {
    if (i != 0) seq.Append(';');
    seq.Number(attr[i]);
  }
  seq.Append('m');
  con.Write(seq.view());
}

void CursorDown(Console& con, int n) { SendCount(con, n, 'B'); }  // CUD
void CursorLeft(Console& con, int n) { SendCount(con, n, 'D'); }  // CUB

void PutChar(Console& con, std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  con.Write(std::string_view(&c, 1));
}

void Beep(Console& con) { PutChar(con, kBell); }

void WriteText(Console& con, int value) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  con.Write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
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

void SendConsoleSequence(Console& con, std::string_view control) {
  PutChar(con, kEscape);
  WriteText(con, control);
}

}  // namespace screen
