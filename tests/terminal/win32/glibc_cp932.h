// Every CP932 character as glibc on the build machine converts and measures it:
// the reference the Windows build's converter and width table are held to.
#pragma once

namespace terminal {

struct Cp932Entry {
  unsigned code;
  char32_t code_point;
  int wide;
};

inline constexpr Cp932Entry kGlibcCp932[] = {
#include "cp932_widths.inc"
};

}  // namespace terminal
