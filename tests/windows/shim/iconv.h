// Test support only: the few iconv calls tests/support makes (UTF-8 <-> CP932,
// whole strings at once), on the Windows conversions, so the shared unit tests
// build unchanged for Windows. The program itself never includes this.
#pragma once

#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

// Converts whole strings between UTF-8 and CP932 by way of UTF-16, behind the iconv interface.
// iconv_open allocates a descriptor holding the two code pages, iconv only reads it, and
// iconv_close frees it. Nothing is carried from one call to the next.
struct TestIconv {
  unsigned to;
  unsigned from;
};
using iconv_t = TestIconv*;

inline unsigned TestIconvCodePage(const char* name) {
  if (std::strcmp(name, "CP932") == 0) return 932;
  if (std::strcmp(name, "UTF-8") == 0) return CP_UTF8;
  return 0;
}

inline iconv_t iconv_open(const char* to, const char* from) {
  const unsigned to_cp = TestIconvCodePage(to), from_cp = TestIconvCodePage(from);
  if (to_cp == 0 || from_cp == 0) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  return new TestIconv{to_cp, from_cp};
}

inline int iconv_close(iconv_t cd) {
  delete cd;
  return 0;
}

inline std::size_t iconv(iconv_t cd, char** in, std::size_t* in_left, char** out, std::size_t* out_left) {
  // A null input is iconv's request to reset the conversion state, and there is none here.
  if (in == nullptr || *in == nullptr || *in_left == 0) return 0;
  const int in_size = static_cast<int>(*in_left);
  const int wide_size = MultiByteToWideChar(cd->from, MB_ERR_INVALID_CHARS, *in, in_size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  // Malformed input makes the sizing call return 0, so this test ends before converting into an
  // empty buffer.
  if (wide_size <= 0 || MultiByteToWideChar(cd->from, MB_ERR_INVALID_CHARS, *in, in_size, wide.data(), wide_size) != wide_size) {
    errno = EILSEQ;
    return static_cast<std::size_t>(-1);
  }
  const int size = WideCharToMultiByte(cd->to, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  // The size is checked before anything is written, so a failure leaves the caller's pointers and
  // counts as they were.
  if (size <= 0 || static_cast<std::size_t>(size) > *out_left) {
    errno = size <= 0 ? EILSEQ : E2BIG;
    return static_cast<std::size_t>(-1);
  }
  WideCharToMultiByte(cd->to, 0, wide.data(), wide_size, *out, size, nullptr, nullptr);
  *in += *in_left;
  *in_left = 0;
  *out += size;
  *out_left -= static_cast<std::size_t>(size);
  return 0;
}
