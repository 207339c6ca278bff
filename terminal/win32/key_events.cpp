#include "terminal/win32/key_events.h"

#include "terminal/utf8.h"

namespace terminal {
namespace {

constexpr std::uint16_t kAltKey = 0x12;     // VK_MENU
constexpr std::uint16_t kEscapeKey = 0x1B;  // VK_ESCAPE
constexpr char16_t kEscape = 0x1B;
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

char16_t TypedUnit(bool key_down, std::uint16_t virtual_key, char16_t unit) {
  if (key_down && virtual_key == kEscapeKey && unit == 0) return kEscape;
  if (unit == 0) return 0;  // a shift, function or arrow key without VT input
  return key_down || virtual_key == kAltKey ? unit : 0;
}

void KeyEventText::Add(char16_t unit, unsigned repeat, std::string& utf8) {
  char32_t ch = unit;
  if (high_ != 0) {
    const char16_t high = high_;
    high_ = 0;
    if (IsLowSurrogate(unit)) {
      AppendUtf8(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00), utf8);
      return;
    }
    AppendUtf8(kReplacement, utf8);  // the pair was cut short
  }
  if (IsHighSurrogate(unit)) {
    high_ = unit;
    return;
  }
  if (IsLowSurrogate(unit)) ch = kReplacement;
  for (unsigned i = 0; i < (repeat == 0 ? 1 : repeat); ++i) AppendUtf8(ch, utf8);
}

}  // namespace terminal
