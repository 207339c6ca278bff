/*
 * Turns console key events into UTF-8 bytes, appended to the caller's string. AddEvent first asks
 * TypedUnit for a character and turns to KeySequence only when there is none. Characters go
 * through Add, which joins surrogate halves, while sequences are appended as they are. The one
 * thing kept between events is high_, a first half waiting for its second, so a stream's events
 * must pass in order through the same KeyEventText.
 */
#include "terminal/win32/key_events.h"

#include <array>

#include "terminal/utf8.h"

namespace terminal {
namespace {

constexpr std::uint16_t kAltKey = 0x12;     // VK_MENU
constexpr std::uint16_t kEscapeKey = 0x1B;  // VK_ESCAPE
constexpr char16_t kEscape = 0x1B;
constexpr char32_t kReplacement = 0xFFFD;
constexpr std::uint32_t kAltKeys = 0x0001 | 0x0002;   // RIGHT_ALT_PRESSED, LEFT_ALT_PRESSED
constexpr std::uint32_t kCtrlKeys = 0x0004 | 0x0008;  // RIGHT_CTRL_PRESSED, LEFT_CTRL_PRESSED

constexpr std::uint16_t kFirstFunctionKey = 0x70;  // VK_F1 .. VK_F24
constexpr std::array<std::string_view, 24> kFunctionKeys = {
    "\x1bOP",      "\x1bOQ",      "\x1bOR",      "\x1bOS",      "\x1b[15~",    "\x1b[17~",
    "\x1b[18~",    "\x1b[19~",    "\x1b[20~",    "\x1b[21~",    "\x1b[23~",    "\x1b[24~",
    "\x1b[1;2P",   "\x1b[1;2Q",   "\x1b[1;2R",   "\x1b[1;2S",   "\x1b[15;2~",  "\x1b[17;2~",
    "\x1b[18;2~",  "\x1b[19;2~",  "\x1b[20;2~",  "\x1b[21;2~",  "\x1b[23;2~",  "\x1b[24;2~",
};

std::string_view EditingKey(std::uint16_t virtual_key) {
  switch (virtual_key) {
    case 0x21: return "\x1b[5~";  // VK_PRIOR (Page Up)
    case 0x22: return "\x1b[6~";  // VK_NEXT (Page Down)
    case 0x23: return "\x1b[F";   // VK_END
    case 0x24: return "\x1b[H";   // VK_HOME
    case 0x25: return "\x1b[D";   // VK_LEFT
    case 0x26: return "\x1b[A";   // VK_UP
    case 0x27: return "\x1b[C";   // VK_RIGHT
    case 0x28: return "\x1b[B";   // VK_DOWN
    case 0x2D: return "\x1b[2~";  // VK_INSERT
    case 0x2E: return "\x1b[3~";  // VK_DELETE
    default: return {};
  }
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

char16_t TypedUnit(bool key_down, std::uint16_t virtual_key, char16_t unit) {
  // This stands before the test for 0, which would otherwise drop an Esc key that comes without a
  // character.
  if (key_down && virtual_key == kEscapeKey && unit == 0) return kEscape;
  if (unit == 0) return 0;  // a shift, function or arrow key without VT input
  // A release counts for Alt alone; were others let through, a key whose release also carries its
  // character would type twice.
  return key_down || virtual_key == kAltKey ? unit : 0;
}

std::string_view KeySequence(bool key_down, std::uint16_t virtual_key, char16_t unit) {
  if (!key_down || unit != 0) return {};
  // The table covers 0x70 to 0x87: 0x74 gives index 4, "\x1b[15~", while 0x88 goes on to
  // EditingKey and comes back empty.
  if (virtual_key >= kFirstFunctionKey && virtual_key < kFirstFunctionKey + kFunctionKeys.size()) {
    return kFunctionKeys[virtual_key - kFirstFunctionKey];
  }
  return EditingKey(virtual_key);
}

void KeyEventText::AddEvent(const KeyEvent& event, std::string& utf8) {
  const unsigned times = event.repeat == 0 ? 1 : event.repeat;
  if (const char16_t typed = TypedUnit(event.key_down, event.virtual_key, event.unit)) {
    // The release of Alt that ends a numpad code is not a key press, so its character gets no ESC.
    const bool alt = event.key_down && (event.control_keys & kAltKeys) != 0 && (event.control_keys & kCtrlKeys) == 0;
    if (!alt) return Add(typed, times, utf8);
    for (unsigned i = 0; i < times; ++i) {
      if (!IsLowSurrogate(typed)) utf8 += static_cast<char>(kEscape);  // before a pair's first half only
      Add(typed, 1, utf8);
    }
    return;
  }
  const std::string_view sequence = KeySequence(event.key_down, event.virtual_key, event.unit);
  if (sequence.empty()) return;
  if (high_ != 0) {
    high_ = 0;
    AppendUtf8(kReplacement, utf8);  // a surrogate pair cut short by the key
  }
  for (unsigned i = 0; i < times; ++i) utf8 += sequence;
}

void KeyEventText::Add(char16_t unit, unsigned repeat, std::string& utf8) {
  char32_t ch = unit;
  if (high_ != 0) {
    const char16_t high = high_;
    high_ = 0;
    if (IsLowSurrogate(unit)) {
      // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
      AppendUtf8(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00), utf8);
      return;
    }
    // No return here: the unit that cut the pair short is still handled below, and may itself be a
    // new first half.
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
