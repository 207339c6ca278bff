// The typed characters of Windows console key events, as UTF-8 bytes for the
// KeyDecoder: the console hands keys over as UTF-16 units, one event per unit.
// Pure: no console calls, so every rule is testable anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace terminal {

// The typed character a key event carries, or 0: a key press with a character, or
// the release of Alt that ends an Alt+numpad code (the character comes then). The
// Esc key is ESC even from a console that gives it no character (wine's does).
char16_t TypedUnit(bool key_down, std::uint16_t virtual_key, char16_t unit);

// The bytes an xterm sends for a key that types no character (an arrow, F1-F24,
// Home, End, Insert, Delete, Page Up, Page Down), as a console with VT input hands
// them over; empty for any other key. They reach the screens as one key.
std::string_view KeySequence(bool key_down, std::uint16_t virtual_key, char16_t unit);

// What a console key event holds that matters for typing.
struct KeyEvent {
  bool key_down = false;
  std::uint16_t virtual_key = 0;
  char16_t unit = 0;
  unsigned repeat = 1;
  std::uint32_t control_keys = 0;  // dwControlKeyState
};

class KeyEventText {
 public:
  // Appends what one key event types: its character, or its key's sequence. Alt
  // with a character (Ctrl not held, which with Alt is AltGr) is ESC and the
  // character, as terminals send it.
  void AddEvent(const KeyEvent& event, std::string& utf8);
  // Appends the character of one key event, `repeat` times (a held key). A
  // surrogate pair's two events make one character; a lone half becomes U+FFFD,
  // which has no Shift_JIS form and so reaches the screens as an unmappable key.
  void Add(char16_t unit, unsigned repeat, std::string& utf8);

 private:
  char16_t high_ = 0;  // the first half of a surrogate pair, waiting for the second
};

}  // namespace terminal
