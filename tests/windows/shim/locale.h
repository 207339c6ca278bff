// Test support only: the POSIX locale calls of tests/support/utf8_terminal.cpp,
// which asks glibc's wcwidth under C.UTF-8. Windows has neither; wcwidth here
// answers from the same glibc table the Windows build is generated with, so the
// terminal model measures exactly as it does on Linux.
#pragma once

#include_next <locale.h>

using locale_t = int*;
inline constexpr int LC_CTYPE_MASK = 1;

inline locale_t newlocale(int, const char*, locale_t) {
  static int utf8 = 0;
  return &utf8;
}
inline locale_t uselocale(locale_t loc) { return loc; }

inline int wcwidth(wchar_t ch) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kWide[] = {
#include "terminal/wide_ranges.inc"
  };
  const auto c = static_cast<char32_t>(ch);
  for (const Range& r : kWide) {  // no C++ headers here: <locale.h> sits below them
    if (c >= r.first && c <= r.last) return 2;
  }
  return 1;
}
