/*
 * Converts CP932 screen bytes to UTF-8 through one iconv descriptor held for the object's life;
 * ConvertibleBytes first swaps the two pairs iconv would stop at.
 */
#include "bench/bare_iconv.h"

#include <stdexcept>

#include "terminal/shift_jis_bytes.h"

namespace bench {

BareIconv::BareIconv() : cd_(iconv_open("UTF-8", "CP932")) {
  // A throw here skips the destructor, so iconv_close never gets the failed descriptor.
  if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no CP932");
}

BareIconv::~BareIconv() { iconv_close(cd_); }

long BareIconv::Convert(std::string_view in, std::string& out) {
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  // Puts the descriptor back in its initial state, so a call that stopped early cannot affect this
  // one.
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd_, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1)) return -1;
  return static_cast<long>(out.size() - dst_left);
}

std::string ConvertibleBytes(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size());
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto lead = static_cast<std::uint8_t>(sjis[i]);
    // A lead byte in last place has no trail to read and is copied as it is.
    if (!terminal::IsLeadByte(lead) || i + 1 == sjis.size()) {
      out += sjis[i];
      continue;
    }
    const auto trail = static_cast<std::uint8_t>(sjis[++i]);
    // Each swap is two bytes for two, 86 A2 becoming 81 7C, so the length stays that of the input.
    if (lead == 0x86 && trail == 0xA2) {
      out.append("\x81\x7c");  // －
    } else if (lead == 0x86 && trail == 0xA4) {
      out.append("\x81\x62");  // ｜
    } else {
      out += static_cast<char>(lead);
      out += static_cast<char>(trail);
    }
  }
  return out;
}

}  // namespace bench
