// The typed characters of Windows console key events, as UTF-8 bytes for the
// KeyDecoder: the console hands keys over as UTF-16 units, one event per unit.
// Pure: no console calls, so every rule is testable anywhere.
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

// The typed character a key event carries, or 0: a key press with a character, or
// the release of Alt that ends an Alt+numpad code (the character comes then). The
// Esc key is ESC even from a console that gives it no character (wine's does).
char16_t TypedUnit(bool key_down, std::uint16_t virtual_key, char16_t unit);

class KeyEventText {
 public:
  // Appends the character of one key event, `repeat` times (a held key). A
  // surrogate pair's two events make one character; a lone half becomes U+FFFD,
  // which has no Shift_JIS form and so reaches the screens as an unmappable key.
  void Add(char16_t unit, unsigned repeat, std::string& utf8);

 private:
  char16_t high_ = 0;  // the first half of a surrogate pair, waiting for the second
};

}  // namespace terminal
