// CP932 <-> UTF-8 from tables, for a C library without CP932 in its iconv (the
// web build's). The tables are glibc's own conversion, written out on the build
// machine (cp932_table_gen), so the page shows the characters the POSIX build shows.
#pragma once

#include <string>
#include <string_view>

namespace terminal::cp932 {

// Each converts a complete run and replaces out; false, with out empty, when a
// byte or pair has no character, the input is cut off, or (FromUtf8) the input
// is not valid UTF-8 or holds a character CP932 has no code for.
bool ToUtf8(std::string_view cp932, std::string& out);
bool FromUtf8(std::string_view utf8, std::string& out);

}  // namespace terminal::cp932
