// The floor of the conversion: one plain iconv call from CP932 to UTF-8 over a
// whole screen, into a buffer that is already big enough.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace bench {

class BareIconv {
 public:
  BareIconv();
  ~BareIconv();
  BareIconv(const BareIconv&) = delete;
  BareIconv& operator=(const BareIconv&) = delete;

  // Converts `in` into `out`'s storage (sized by the caller, at least 4x the input)
  // and returns the number of bytes produced, or -1 when iconv stops early.
  long Convert(std::string_view in, std::string& out);

 private:
  iconv_t cd_;
};

// The screen's bytes with the two frame pieces that have no CP932 character
// replaced by the stand-ins the terminal adapter draws for them, so iconv can take
// the whole screen in one call.
std::string ConvertibleBytes(std::string_view sjis);

}  // namespace bench
