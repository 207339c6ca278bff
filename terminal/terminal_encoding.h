// Which encoding the user's terminal speaks, chosen from the locale.
#pragma once

#include <array>
#include <string_view>

namespace terminal {

// GB18030 encodes every Unicode character, so every character the screens show
// (kana, half-width katakana, kanji, the frame pieces, 〓) has its form there;
// codesets that lack some of them (ISO-8859-1, BIG5, GBK, EUC-KR) get UTF-8.
enum class TerminalEncoding { kUtf8, kShiftJis, kEucJp, kGb18030 };

// From an nl_langinfo(CODESET) name. Shift_JIS/CP932, EUC-JP and GB18030 keep
// their encoding; UTF-8, C/POSIX/ASCII (in practice a UTF-8 terminal) and every
// other codeset get UTF-8.
TerminalEncoding EncodingForCodeset(std::string_view codeset);

// From a locale's name, for a locale that is not installed: the codeset between
// the '.' and any '@' ("ja_JP.SJIS", "ja_JP.eucjp@x"); "ja_JP.EUC" is EUC-JP as
// vim reads it. A name without a codeset gives UTF-8.
TerminalEncoding EncodingForLocaleName(std::string_view name);

// The name that decides the character type, as POSIX reads the environment: the
// first non-empty of LC_ALL, LC_CTYPE and LANG (any may be null).
std::string_view CtypeLocaleName(const char* lc_all, const char* lc_ctype, const char* lang);

// Takes LC_CTYPE from the environment and gives its encoding: the installed
// locale's codeset, or, when the locale named is not installed, the codeset its
// name gives (a Shift_JIS terminal with no Shift_JIS locale still gets Shift_JIS).
TerminalEncoding EncodingFromLocale();

// The iconv name the terminal's bytes are converted to and from.
const char* IconvName(TerminalEncoding encoding);

// How a bridge in front of a UTF-8 terminal decodes the legacy encodings: plain
// JIS X 0208, as glibc's SHIFT_JIS and EUC-JP do (and luit, through iconv).
const char* PlainJisName(TerminalEncoding encoding);

// Every conversion, as iconv names {to, from}, that the terminal's encoding needs:
// both ways between the screens' CP932 and the terminal, and the terminal's bytes
// read back as Unicode, natively and as plain JIS X 0208, for their widths.
struct Conversion {
  const char* to;
  const char* from;
};
std::array<Conversion, 4> ConversionsNeeded(TerminalEncoding encoding);

}  // namespace terminal
