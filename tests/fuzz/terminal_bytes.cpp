/*
 * Measures escape sequences and two-column slots at a given place in terminal output, and stops
 * the process with a dump when a rule is broken. The measuring functions return 0 for no match, so
 * a caller can step on by any other result. The whole-output check walks that way, choosing
 * between sequence and UTF-8 character at each ESC.
 */
#include "terminal_bytes.h"

#include <cstdio>
#include <cstdlib>

#include "terminal/utf8.h"

namespace fuzz {
namespace {

constexpr char kEsc = '\x1b';
// Eight bytes: two spaces, ESC 7 to save the cursor, ESC [2D to go back over the spaces.
constexpr std::string_view kSlotOpen = "  \x1b" "7\x1b[2D";
constexpr std::string_view kSlotClose = "\x1b" "8";

unsigned char At(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

bool InRange(unsigned char b, unsigned char low, unsigned char high) { return b >= low && b <= high; }

}  // namespace

std::size_t EscapeSequenceLength(std::string_view s, std::size_t at) {
  // Starts past s[at], which is taken to be ESC without a check.
  std::size_t i = at + 1;
  const bool csi = i < s.size() && s[i] == '[';
  if (csi) {
    ++i;
    while (i < s.size() && InRange(At(s, i), 0x30, 0x3F)) ++i;  // parameter bytes
  }
  while (i < s.size() && InRange(At(s, i), 0x20, 0x2F)) ++i;  // intermediate bytes
  if (i == s.size()) return 0;
  // ESC [ 2 J stops at index 3 and gives 4.
  const bool final = csi ? InRange(At(s, i), 0x40, 0x7E) : InRange(At(s, i), 0x30, 0x7E);
  return final ? i + 1 - at : 0;
}

std::size_t SlotLength(std::string_view s, std::size_t at, bool utf8) {
  if (s.substr(at, kSlotOpen.size()) != kSlotOpen) return 0;
  const std::size_t glyph_at = at + kSlotOpen.size();
  if (!utf8) {
    // A Shift_JIS or EUC-JP pair, or an EUC-JP JIS X 0212 triple: high bytes only.
    for (std::size_t glyph = 2; glyph <= 3; ++glyph) {
      // If a pair does not fit, a triple cannot either.
      if (glyph_at + glyph > s.size()) break;
      bool high = At(s, glyph_at) >= 0x80;
      // A Shift_JIS trail byte can be as low as 0x40.
      for (std::size_t i = 1; i < glyph; ++i) high = high && At(s, glyph_at + i) >= 0x40 && At(s, glyph_at + i) != 0x7F;
      if (high && s.substr(glyph_at + glyph, kSlotClose.size()) == kSlotClose) {
        return kSlotOpen.size() + glyph + kSlotClose.size();
      }
    }
    return 0;
  }
  const terminal::Utf8Char glyph = terminal::DecodeUtf8(s.substr(glyph_at));
  if (glyph.length == 0 || glyph.code_point < 0x80 || IsControlCodePoint(glyph.code_point)) return 0;
  if (s.substr(glyph_at + glyph.length, kSlotClose.size()) != kSlotClose) return 0;
  return kSlotOpen.size() + glyph.length + kSlotClose.size();
}

bool IsWholeUtf8Output(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = s[i] == kEsc ? EscapeSequenceLength(s, i) : terminal::DecodeUtf8(s.substr(i)).length;
    // Also keeps the loop from standing still.
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void FailAt(const char* rule, std::string_view out, std::size_t at) {
  std::fprintf(stderr, "\n*** %s at output byte %zu of %zu:", rule, at, out.size());
  // Avoids unsigned wrap-around near the start.
  const std::size_t from = at > 16 ? at - 16 : 0;
  for (std::size_t i = from; i < out.size() && i < at + 24; ++i) {
    std::fprintf(stderr, i == at ? " [%02X]" : " %02X", At(out, i));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace fuzz
