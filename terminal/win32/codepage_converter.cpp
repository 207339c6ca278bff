// CharsetConverter on Windows: the system's code-page conversions, through UTF-16.
// Only the two encodings the Windows console needs are known: CP932 (the screens)
// and UTF-8 (the console, see windows_modes.h). Windows' EUC-JP (20932) is not
// glibc's EUC-JP-MS, and no Windows console speaks it, so it is not offered.
#include <windows.h>

#include <string>
#include <string_view>

#include "terminal/charset_converter.h"

namespace terminal {
namespace {

constexpr unsigned kShiftJisCodePage = 932;

unsigned CodePageFor(std::string_view name) {
  if (name == "CP932") return kShiftJisCodePage;
  if (name == "UTF-8") return CP_UTF8;
  return 0;
}

// Windows fills a code it has no character for with the code page's default
// character instead of failing; for 932 that is U+30FB, which is also the real
// character of 81 45 (・).
bool IsStandIn(unsigned code_page, std::string_view in, const std::wstring& wide) {
  return code_page == kShiftJisCodePage && wide.find(L'\x30FB') != std::wstring::npos && in != "\x81\x45";
}

bool ToWide(unsigned code_page, std::string_view in, std::wstring& wide) {
  const int in_size = static_cast<int>(in.size());
  const int size = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), in_size, nullptr, 0);
  if (size <= 0) return false;
  wide.assign(static_cast<std::size_t>(size), L'\0');
  if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, in.data(), in_size, wide.data(), size) != size) return false;
  return !IsStandIn(code_page, in, wide);
}

bool FromWide(unsigned code_page, const std::wstring& wide, std::string& out) {
  const int wide_size = static_cast<int>(wide.size());
  // UTF-8 takes no substitution flags; the others must not fall back to a look-alike.
  const DWORD flags = code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* used_default_out = code_page == CP_UTF8 ? nullptr : &used_default;
  const int size = WideCharToMultiByte(code_page, flags, wide.data(), wide_size, nullptr, 0, nullptr, used_default_out);
  if (size <= 0 || used_default) return false;
  out.assign(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(code_page, flags, wide.data(), wide_size, out.data(), size, nullptr, used_default_out) != size) {
    return false;
  }
  return !used_default;
}

}  // namespace

CharsetConverter::CharsetConverter(const char* to, const char* from) : from_(CodePageFor(from)), to_(CodePageFor(to)) {}

CharsetConverter::~CharsetConverter() = default;

bool CharsetConverter::Convert(std::string_view in, std::string& out) {
  out.clear();
  if (!valid()) return false;
  if (in.empty()) return true;
  std::wstring wide;
  if (!ToWide(from_, in, wide) || !FromWide(to_, wide, out)) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace terminal
