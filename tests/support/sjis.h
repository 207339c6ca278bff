// UTF-8 test literals as the Shift_JIS bytes the program holds (or another encoding).
#pragma once

#include <iconv.h>

#include <string>

namespace testing_support {

// UTF-8 text in another encoding (an iconv name).
inline std::string FromUtf8(const std::string& utf8, const char* to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  std::string out(utf8.size() * 2, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size(), out_left = out.size();
  char* dst = out.data();
  iconv(cd, &in, &in_left, &dst, &out_left);
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

inline std::string Sjis(const std::string& utf8) { return FromUtf8(utf8, "CP932"); }

}  // namespace testing_support
