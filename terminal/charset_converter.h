// One conversion between two character encodings, by iconv name. With glibc it owns
// an iconv conversion descriptor (terminal/iconv_converter.cpp); on Windows it is
// built on the system's code-page conversions (terminal/win32/codepage_converter.cpp), in
// the web build on glibc's CP932 as tables (terminal/web/table_converter.cpp).
#pragma once

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <iconv.h>
#endif

#include <string>
#include <string_view>

namespace terminal {

class CharsetConverter {
 public:
  // from/to are iconv encoding names; valid() is false when the platform lacks them.
  CharsetConverter(const char* to, const char* from);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  bool valid() const { return from_ != 0 && to_ != 0; }
#else
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
#endif
  // Converts one complete character (or any complete run); false if it has no
  // form in the target encoding or is not valid input. out is replaced.
  bool Convert(std::string_view in, std::string& out);

 private:
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  unsigned from_;  // code page numbers; 0 for a name the platform has no conversion for
  unsigned to_;
#else
  iconv_t cd_;
#endif
};

}  // namespace terminal
