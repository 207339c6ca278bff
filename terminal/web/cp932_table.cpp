#include "terminal/web/cp932_table.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace terminal::cp932 {
namespace {

struct Cp932Encoding {
  std::uint16_t code_point;
  std::uint16_t code;  // one byte, or lead << 8 | trail
};

struct Cp932Dropped {
  char32_t first;
  char32_t last;
};

#include "terminal/web/cp932_table.inc"

constexpr std::uint16_t kNone = 0xFFFF;
constexpr std::uint8_t kNotLead = 0xFF;

void AppendUtf8(char32_t ch, std::string& out) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {  // the tables hold nothing past U+FFFF
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// The next code point of strict UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF), as glibc reads it; false for anything else.
bool NextCodePoint(std::string_view& in, char32_t& ch) {
  const auto first = static_cast<std::uint8_t>(in[0]);
  std::size_t length = 0;
  char32_t least = 0;
  if (first < 0x80) {
    ch = first;
    in.remove_prefix(1);
    return true;
  } else if (first >= 0xC2 && first <= 0xDF) {
    length = 2, least = 0x80, ch = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3, least = 0x800, ch = first & 0x0F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4, least = 0x10000, ch = first & 0x07;
  } else {
    return false;
  }
  if (in.size() < length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(in[i]);
    if ((next & 0xC0) != 0x80) return false;
    ch = ch << 6 | (next & 0x3F);
  }
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return false;
  in.remove_prefix(length);
  return true;
}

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
    char32_t ch = 0;
    if (!NextCodePoint(utf8, ch)) return Fail(out);
    if (IsDropped(ch)) continue;
    if (ch >= kNone) return Fail(out);
    const auto found = std::lower_bound(std::begin(kEncoding), std::end(kEncoding), ch,
                                        [](const Cp932Encoding& e, char32_t value) { return e.code_point < value; });
    if (found == std::end(kEncoding) || found->code_point != ch) return Fail(out);
    if (found->code > 0xFF) out += static_cast<char>(found->code >> 8);
    out += static_cast<char>(found->code & 0xFF);
  }
  return true;
}

}  // namespace terminal::cp932
