// UTF-8 in one place: the bytes of one code point, and the code point of the
// character that starts a text. Pure functions, for the adapter and its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace terminal {

// How many bytes the character that starts with `lead` has (1 to 4), or 0 when
// no well-formed character can start with it: a continuation byte, C0, C1, F5..FF.
std::size_t Utf8SequenceLength(std::uint8_t lead);

constexpr bool IsUtf8Continuation(std::uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// Appends the UTF-8 form of `code_point`; one UTF-8 cannot carry (a surrogate
// half, or beyond U+10FFFF) becomes U+FFFD.
void AppendUtf8(char32_t code_point, std::string& utf8);

struct Utf8Char {
  char32_t code_point = 0;
  std::size_t length = 0;  // 0: no whole, well-formed character there
};

// The character at the start of `utf8`. Cut-off, overlong and surrogate forms and
// code points beyond U+10FFFF are no character.
Utf8Char DecodeUtf8(std::string_view utf8);

}  // namespace terminal
