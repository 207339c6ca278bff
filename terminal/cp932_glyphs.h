// CP932 in UTF-8 as glibc converts and measures it, written out on the build
// machine (wide_table_gen glyphs): a UTF-8 terminal's glyphs by one lookup each
// instead of an iconv call per glyph, the same bytes on every build.
#pragma once

#include <cstdint>
#include <string>

namespace terminal {

extern const std::uint8_t kGlyphRow[256];
extern const std::uint32_t kGlyphs[];

struct Utf8Glyph {
  std::uint32_t packed;  // the bytes (first lowest) | length << 24 | wide << 28; 0: no character
  bool found() const { return packed != 0; }
  unsigned length() const { return packed >> 24 & 0xF; }
  // Two columns on every terminal (East Asian Wide or Fullwidth).
  bool wide() const { return (packed >> 28 & 1) != 0; }
  void AppendTo(std::string& out) const {
    const char bytes[3] = {static_cast<char>(packed & 0xFF), static_cast<char>(packed >> 8 & 0xFF),
                           static_cast<char>(packed >> 16 & 0xFF)};
    out.append(bytes, length());
  }
};

// A code as the stream reader gives it: one byte, or lead << 8 | trail.
inline Utf8Glyph Cp932Utf8(std::uint16_t code) {
  return {kGlyphs[kGlyphRow[code >> 8] * 256u + (code & 0xFFu)]};
}

}  // namespace terminal
