// Reading what the adapter sends to the terminal, for the fuzz oracles: UTF-8
// characters, escape sequences in their ECMA-48 shapes, the two-column slot.
#pragma once

#include <cstddef>
#include <string_view>

namespace fuzz {

// A code point a terminal takes as a control: C0, DEL, or C1 (U+0080..U+009F).
constexpr bool IsControlCodePoint(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Length of the whole escape sequence at `at` (s[at] is ESC), 0 if it is cut off or
// has no ECMA-48 shape: ESC [ params intermediates final, or ESC intermediates final.
std::size_t EscapeSequenceLength(std::string_view s, std::size_t at);

// Length of the adapter's own two-column slot at `at` ("  " ESC 7 ESC [2D, one
// non-ASCII printable character, ESC 8), 0 if there is none. In the legacy
// encodings (utf8 false) the character is a double-byte (or EUC-JP three-byte) one.
std::size_t SlotLength(std::string_view s, std::size_t at, bool utf8);

// Whether every character and sequence in `s` is whole: what one call gives the
// terminal must not end in the middle of either.
bool IsWholeUtf8Output(std::string_view s);

// Reports a broken rule with the place in the output, and aborts (libFuzzer keeps the input).
[[noreturn]] void FailAt(const char* rule, std::string_view out, std::size_t at);

}  // namespace fuzz
