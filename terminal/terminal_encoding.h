// Which encoding the user's terminal speaks, chosen from the locale.
#pragma once

#include <string_view>

namespace terminal {

enum class TerminalEncoding { kUtf8, kShiftJis, kEucJp };

// From an nl_langinfo(CODESET) name. Shift_JIS/CP932 and EUC-JP keep their
// encoding; UTF-8, and C/POSIX/ASCII (in practice a UTF-8 terminal), get UTF-8.
TerminalEncoding EncodingForCodeset(std::string_view codeset);

// Reads the codeset of the current LC_CTYPE (after setlocale).
TerminalEncoding EncodingFromLocale();

// The iconv name the terminal's bytes are converted to and from.
const char* IconvName(TerminalEncoding encoding);

}  // namespace terminal
