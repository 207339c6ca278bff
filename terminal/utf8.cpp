#include "terminal/utf8.h"

namespace terminal {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

constexpr bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// The smallest code point of each length: anything below it is an overlong form.
constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
// The bits of the lead byte that belong to the code point, by length.
constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
// The marker bits of the lead byte, by length.
constexpr std::uint8_t kLeadMarker[] = {0, 0x00, 0xC0, 0xE0, 0xF0};

}  // namespace

std::size_t Utf8SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void AppendUtf8(char32_t code_point, std::string& utf8) {
  if (IsSurrogate(code_point) || code_point > kLastCodePoint) code_point = kReplacement;
  std::size_t length = 1;
  while (length < 4 && code_point >= kSmallest[length + 1]) ++length;
  utf8 += static_cast<char>(kLeadMarker[length] | (code_point >> (6 * (length - 1))));
  for (std::size_t i = length - 1; i > 0; --i) {
    utf8 += static_cast<char>(0x80 | ((code_point >> (6 * (i - 1))) & 0x3F));
  }
}

Utf8Char DecodeUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const auto lead = static_cast<std::uint8_t>(utf8[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0 || utf8.size() < length) return {};
  char32_t cp = lead & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    if (!IsUtf8Continuation(b)) return {};
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < kSmallest[length] || IsSurrogate(cp) || cp > kLastCodePoint) return {};
  return {cp, length};
}

}  // namespace terminal
