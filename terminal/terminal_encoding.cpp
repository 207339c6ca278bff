#include "terminal/terminal_encoding.h"

#if !defined(_WIN32)
#include <langinfo.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace terminal {

TerminalEncoding EncodingForCodeset(std::string_view codeset) {
  std::string key;
  for (char c : codeset) {
    if (std::isalnum(static_cast<unsigned char>(c))) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  // PCK is Solaris's name for its Shift_JIS locales, IBM-943 and IBM-eucJP AIX's.
  static constexpr std::array<std::string_view, 8> kShiftJis = {"SHIFTJIS", "SJIS",   "CP932",        "WINDOWS31J",
                                                                "MSKANJI",  "IBM943", "SHIFTJISX0213", "PCK"};
  static constexpr std::array<std::string_view, 5> kEucJp = {"EUCJP", "EUCJPMS", "EUCJISX0213", "UJIS", "IBMEUCJP"};
  if (std::find(kShiftJis.begin(), kShiftJis.end(), key) != kShiftJis.end()) return TerminalEncoding::kShiftJis;
  if (std::find(kEucJp.begin(), kEucJp.end(), key) != kEucJp.end()) return TerminalEncoding::kEucJp;
  if (key == "GB18030") return TerminalEncoding::kGb18030;
  return TerminalEncoding::kUtf8;
}

TerminalEncoding EncodingForLocaleName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return TerminalEncoding::kUtf8;
  const std::string_view language = name.substr(0, std::min(name.find('_'), dot));
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string upper(codeset);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "EUC" && language == "ja") return TerminalEncoding::kEucJp;
  return EncodingForCodeset(codeset);
}

std::string_view CtypeLocaleName(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* name : {lc_all, lc_ctype, lang}) {
    if (name != nullptr && *name != '\0') return name;
  }
  return {};
}

#if !defined(_WIN32)  // the Windows console's encoding is the program's own choice
TerminalEncoding EncodingFromLocale() {
  if (std::setlocale(LC_CTYPE, "") != nullptr) return EncodingForCodeset(nl_langinfo(CODESET));
  return EncodingForLocaleName(
      CtypeLocaleName(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")));
}
#endif

const char* IconvName(TerminalEncoding encoding) {
  switch (encoding) {
    case TerminalEncoding::kShiftJis: return "CP932";
    case TerminalEncoding::kEucJp: return "EUC-JP-MS";
    case TerminalEncoding::kGb18030: return "GB18030";
    case TerminalEncoding::kUtf8: break;
  }
  return "UTF-8";
}

const char* PlainJisName(TerminalEncoding encoding) {
  switch (encoding) {
    case TerminalEncoding::kShiftJis: return "SHIFT_JIS";
    case TerminalEncoding::kEucJp: return "EUC-JP";
    case TerminalEncoding::kGb18030: return "GB18030";  // no bridge decodes it otherwise
    case TerminalEncoding::kUtf8: break;
  }
  return "UTF-8";
}

std::array<Conversion, 4> ConversionsNeeded(TerminalEncoding encoding) {
  const char* terminal = IconvName(encoding);
  return {{{terminal, "CP932"}, {"CP932", terminal}, {"UTF-8", terminal}, {"UTF-8", PlainJisName(encoding)}}};
}

}  // namespace terminal
