// CP932 in UTF-8 as glibc converts and measures it, written out on the build
// machine (wide_table_gen glyphs): a UTF-8 terminal's glyphs by one lookup each
// instead of an iconv call per glyph, the same bytes on every build.
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

struct Utf8Glyph {
  char bytes[3];      // the first `length()` of them
  std::uint8_t info;  // length | wide << 4; 0: no character
  bool found() const { return info != 0; }
  unsigned length() const { return info & 0xFu; }
  // Two columns on every terminal (East Asian Wide or Fullwidth).
  bool wide() const { return (info & 0x10u) != 0; }
  void AppendTo(std::string& out) const { out.append(bytes, length()); }
};

extern const std::uint8_t kGlyphRow[256];
extern const Utf8Glyph kGlyphs[];

// A code as the stream reader gives it: one byte, or lead << 8 | trail.
inline const Utf8Glyph& Cp932Utf8(std::uint16_t code) { return kGlyphs[kGlyphRow[code >> 8] * 256u + (code & 0xFFu)]; }

}  // namespace terminal
