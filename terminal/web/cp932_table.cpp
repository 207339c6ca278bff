/*
 * Converts between CP932 and UTF-8 by table lookup, one character at a time. Decoding indexes
 * arrays directly by byte, while encoding searches a list ordered by code point. Both directions
 * clear the output first and leave it empty on failure, so a caller gets a whole conversion or
 * nothing.
 */
#include "terminal/web/cp932_table.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "terminal/utf8.h"

namespace terminal::cp932 {
namespace {

// kEncoding must be sorted by code_point, since FromUtf8 finds its entries by binary search.
struct Cp932Encoding {
  std::uint16_t code_point;
  std::uint16_t code;  // one byte, or lead << 8 | trail
};

struct Cp932Dropped {
  char32_t first;
  char32_t last;
};

#include "terminal/web/cp932_table.inc"

// Marks a byte or pair without a character, so it can't serve as a code point here.
constexpr std::uint16_t kNone = 0xFFFF;
constexpr std::uint8_t kNotLead = 0xFF;

bool IsDropped(char32_t ch) {
  return std::any_of(std::begin(kDropped), std::end(kDropped),
                     [ch](const Cp932Dropped& d) { return ch >= d.first && ch <= d.last; });
}

bool Fail(std::string& out) {
  out.clear();
  return false;
}

}  // namespace

bool ToUtf8(std::string_view cp932, std::string& out) {
  out.clear();
  while (!cp932.empty()) {
    const auto first = static_cast<std::uint8_t>(cp932[0]);
    std::uint16_t ch = kSingleByte[first];
    std::size_t length = 1;
    if (kLeadRank[first] != kNotLead) {
      if (cp932.size() < 2) return Fail(out);
      // Each lead byte owns a row of 256 entries, one for every possible trail: rank 2 with trail
      // 0x41 reads entry 2 * 256 + 65 = 577.
      ch = kPairs[kLeadRank[first] * 256u + static_cast<std::uint8_t>(cp932[1])];
      length = 2;
    }
    if (ch == kNone) return Fail(out);
    AppendUtf8(ch, out);
    cp932.remove_prefix(length);
  }
  return true;
}

bool FromUtf8(std::string_view utf8, std::string& out) {
  out.clear();
  while (!utf8.empty()) {
    const Utf8Char next = DecodeUtf8(utf8);  // strict, as glibc reads UTF-8
    if (next.length == 0) return Fail(out);
    utf8.remove_prefix(next.length);
    const char32_t ch = next.code_point;
    // Dropped characters vanish without failing the run. This comes before the limit below because
    // the ranges are 32 bits wide and may reach past it.
    if (IsDropped(ch)) continue;
    if (ch >= kNone) return Fail(out);
    const auto found = std::lower_bound(std::begin(kEncoding), std::end(kEncoding), ch,
                                        [](const Cp932Encoding& e, char32_t value) { return e.code_point < value; });
    if (found == std::end(kEncoding) || found->code_point != ch) return Fail(out);
    // The lead byte goes out first: 0x8199 becomes 81 99.
    if (found->code > 0xFF) out += static_cast<char>(found->code >> 8);
    out += static_cast<char>(found->code & 0xFF);
  }
  return true;
}

}  // namespace terminal::cp932
