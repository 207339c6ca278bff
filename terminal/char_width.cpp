#include "terminal/char_width.h"

#include <clocale>
#include <cwchar>
#include <initializer_list>
#include <locale.h>

namespace terminal {
namespace {

// glibc's wcwidth gives Wide and Fullwidth characters 2 and Ambiguous ones 1, but
// only under a UTF-8 LC_CTYPE; the terminal's own locale may be C or Shift_JIS.
locale_t Utf8Locale() {
  static const locale_t utf8 = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      if (locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) return loc;
    }
    return static_cast<locale_t>(nullptr);
  }();
  return utf8;
}

}  // namespace

bool LoadWidths() { return Utf8Locale() != nullptr; }

bool IsWideEverywhere(char32_t ch) {
  const locale_t utf8 = Utf8Locale();
  if (utf8 == nullptr) return false;  // unknown: treat as ambiguous, which is safe everywhere
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(ch));
  uselocale(previous);
  return width == 2;
}

}  // namespace terminal
