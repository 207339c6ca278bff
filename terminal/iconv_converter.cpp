/*
 * Converts whole strings between two charsets through one iconv descriptor, which the constructor
 * opens, every conversion reuses and the destructor closes.
 */
#include "terminal/charset_converter.h"

#include <cerrno>

namespace terminal {

CharsetConverter::CharsetConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

CharsetConverter::~CharsetConverter() {
  if (valid()) iconv_close(cd_);
}

bool CharsetConverter::Convert(std::string_view in, std::string& out) {
  out.clear();
  if (!valid()) return false;
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state for each call
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char buffer[64];
  while (src_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
    // Appended before the error check: E2BIG only means the 64 bytes are full, and after a real
    // failure out keeps the part already converted.
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  char* dst = buffer;
  std::size_t dst_left = sizeof buffer;
  // Null input makes iconv write the bytes that return a stateful encoding to its initial state.
  if (iconv(cd_, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1)) return false;
  out.append(buffer, static_cast<std::size_t>(dst - buffer));
  return true;
}

}  // namespace terminal
