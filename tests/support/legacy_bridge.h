// What a bridge such as luit hands its UTF-8 terminal for a Shift_JIS or EUC-JP
// stream, and what a native terminal of that encoding shows, both as UTF-8.
#pragma once

#include <iconv.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace testing_support {

// Decodes the stream one character at a time with an iconv decoding ("CP932" and
// "EUC-JP-MS" as a native terminal reads them, "SHIFT_JIS" and "EUC-JP" as plain
// JIS X 0208). Bytes below 0x80 (text, controls, escape sequences) pass unchanged;
// a character the decoding has no form for becomes U+FFFD.
inline std::string LegacyToUtf8(std::string_view bytes, const char* from, bool euc) {
  iconv_t cd = iconv_open("UTF-8", from);
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 1;
    if (b >= 0x80) {
      if (euc) {
        length = b == 0x8F ? 3 : (b == 0x8E || (b >= 0xA1 && b <= 0xFE)) ? 2 : 1;
      } else {
        length = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
      }
    }
    length = std::min(length, bytes.size() - i);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      std::string piece(bytes.substr(i, length));
      char buffer[16];
      char* in = piece.data();
      std::size_t in_left = piece.size(), out_left = sizeof buffer;
      char* dst = buffer;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      const bool ok = iconv(cd, &in, &in_left, &dst, &out_left) != static_cast<std::size_t>(-1) && in_left == 0;
      out += ok ? std::string(buffer, dst) : std::string("\xEF\xBF\xBD");
    }
    i += length;
  }
  iconv_close(cd);
  return out;
}

}  // namespace testing_support
