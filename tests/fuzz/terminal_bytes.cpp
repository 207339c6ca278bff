#include "terminal_bytes.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kSlotOpen = "  \x1b" "7\x1b[2D";
constexpr std::string_view kSlotClose = "\x1b" "8";

unsigned char At(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

bool InRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

// Lead byte ranges of UTF-8: the length of the character and its smallest code point.
struct Utf8Lead {
  unsigned char low, high;
  std::size_t length;
  char32_t min;
  unsigned char payload_mask;
};

constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 2, 0x80, 0x1F},
    {0xE0, 0xEF, 3, 0x800, 0x0F},
    {0xF0, 0xF4, 4, 0x10000, 0x07},
};

}  // namespace

std::size_t Utf8CharLength(std::string_view s, std::size_t at, char32_t& cp) {
  const unsigned char b0 = At(s, at);
  cp = b0;
  if (b0 < 0x80) return 1;
  for (const Utf8Lead& lead : kUtf8Leads) {
    if (!InRange(b0, lead.low, lead.high)) continue;
    if (s.size() - at < lead.length) return 0;
    cp = b0 & lead.payload_mask;
    for (std::size_t i = 1; i < lead.length; ++i) {
      const unsigned char b = At(s, at + i);
      if (!InRange(b, 0x80, 0xBF)) return 0;
      cp = (cp << 6) | (b & 0x3F);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    return cp < lead.min || cp > 0x10FFFF || surrogate ? 0 : lead.length;
  }
  return 0;
}

std::size_t EscapeSequenceLength(std::string_view s, std::size_t at) {
  std::size_t i = at + 1;
  const bool csi = i < s.size() && s[i] == '[';
  if (csi) {
    ++i;
    while (i < s.size() && InRange(At(s, i), 0x30, 0x3F)) ++i;  // parameter bytes
  }
  while (i < s.size() && InRange(At(s, i), 0x20, 0x2F)) ++i;  // intermediate bytes
  if (i == s.size()) return 0;
  const bool final = csi ? InRange(At(s, i), 0x40, 0x7E) : InRange(At(s, i), 0x30, 0x7E);
  return final ? i + 1 - at : 0;
}

std::size_t SlotLength(std::string_view s, std::size_t at) {
  if (s.substr(at, kSlotOpen.size()) != kSlotOpen) return 0;
  const std::size_t glyph_at = at + kSlotOpen.size();
  char32_t cp = 0;
  const std::size_t glyph = glyph_at < s.size() ? Utf8CharLength(s, glyph_at, cp) : 0;
  if (glyph == 0 || cp < 0x80 || IsControlCodePoint(cp)) return 0;
  if (s.substr(glyph_at + glyph, kSlotClose.size()) != kSlotClose) return 0;
  return kSlotOpen.size() + glyph + kSlotClose.size();
}

bool IsWholeUtf8Output(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t length = s[i] == kEsc ? EscapeSequenceLength(s, i) : Utf8CharLength(s, i, cp);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void FailAt(const char* rule, std::string_view out, std::size_t at) {
  std::fprintf(stderr, "\n*** %s at output byte %zu of %zu:", rule, at, out.size());
  const std::size_t from = at > 16 ? at - 16 : 0;
  for (std::size_t i = from; i < out.size() && i < at + 24; ++i) {
    std::fprintf(stderr, i == at ? " [%02X]" : " %02X", At(out, i));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace fuzz
