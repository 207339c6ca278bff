#include "terminal/terminal_encoding.h"

#if !defined(_WIN32)
#include <langinfo.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace terminal {

TerminalEncoding EncodingForCodeset(std::string_view codeset) {
  std::string key;
  for (char c : codeset) {
    if (std::isalnum(static_cast<unsigned char>(c))) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  static constexpr std::array<std::string_view, 7> kShiftJis = {"SHIFTJIS", "SJIS", "CP932", "WINDOWS31J",
                                                                "MSKANJI", "IBM943", "SHIFTJISX0213"};
  static constexpr std::array<std::string_view, 4> kEucJp = {"EUCJP", "EUCJPMS", "EUCJISX0213", "UJIS"};
  if (std::find(kShiftJis.begin(), kShiftJis.end(), key) != kShiftJis.end()) return TerminalEncoding::kShiftJis;
  if (std::find(kEucJp.begin(), kEucJp.end(), key) != kEucJp.end()) return TerminalEncoding::kEucJp;
  return TerminalEncoding::kUtf8;
}

#if !defined(_WIN32)  // the Windows console's encoding is the program's own choice
TerminalEncoding EncodingFromLocale() { return EncodingForCodeset(nl_langinfo(CODESET)); }
#endif

const char* IconvName(TerminalEncoding encoding) {
  switch (encoding) {
    case TerminalEncoding::kShiftJis: return "CP932";
    case TerminalEncoding::kEucJp: return "EUC-JP-MS";
    case TerminalEncoding::kUtf8: break;
  }
  return "UTF-8";
}

}  // namespace terminal
