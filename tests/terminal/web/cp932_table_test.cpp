// The web build's CP932 tables against glibc's iconv itself, for every input that
// can matter: every byte and byte pair, and every code point as UTF-8.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "terminal/utf8.h"
#include "terminal/web/cp932_table.h"

namespace terminal {
namespace {

// glibc's verdict on a whole run: false for any error, as CharsetConverter reads it.
bool Glibc(const char* to, const char* from, const std::string& in, std::string& out) {
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv for the reference");
  out.assign(in.size() * 4 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  char* dst = out.data();
  std::size_t src_left = in.size(), dst_left = out.size();
  const bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  out.resize(ok ? out.size() - dst_left : 0);
  return ok;
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  char digits[4];
  for (unsigned char b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", b);
    hex += digits;
  }
  return hex;
}

// Checks one input both ways of reading it; counts and reports the first few differences.
template <typename Convert>
void Compare(Convert convert, const char* to, const char* from, const std::string& in, int& differences, int& found) {
  std::string expected, got = "old";
  const bool glibc_ok = Glibc(to, from, in, expected);
  const bool table_ok = convert(in, got);
  found += glibc_ok;
  if (table_ok != glibc_ok || got != expected) {
    if (++differences <= 10) {
      ADD_FAILURE() << Hex(in) << "glibc " << (glibc_ok ? Hex(expected) : "none") << ", table "
                    << (table_ok ? Hex(got) : "none") << (table_ok || got.empty() ? "" : " with output left");
    }
  }
}

TEST(Cp932Table, EveryByteAndBytePairAsGlibcReadsThem) {
  int differences = 0, found = 0;
  for (unsigned first = 0; first < 256; ++first) {
    Compare(cp932::ToUtf8, "UTF-8", "CP932", std::string(1, static_cast<char>(first)), differences, found);
    for (unsigned second = 0; second < 256; ++second) {
      Compare(cp932::ToUtf8, "UTF-8", "CP932", {static_cast<char>(first), static_cast<char>(second)}, differences,
              found);
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(found, 9000);  // the double-byte characters at least: the reference really answered
}

TEST(Cp932Table, EveryCodePointAsGlibcWritesIt) {
  int differences = 0, found = 0;
  for (char32_t ch = 0; ch <= 0x10FFFF; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;  // no UTF-8 form (one of them is among the broken inputs)
    std::string utf8;
    AppendUtf8(ch, utf8);
    Compare(cp932::FromUtf8, "CP932", "UTF-8", utf8, differences, found);
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(found, 9000);
}

// Runs and broken UTF-8, where a table lookup alone decides nothing.
TEST(Cp932Table, RunsAndBrokenInputAsGlibc) {
  struct Case {
    bool to_utf8;
    std::string in;
  };
  const Case cases[] = {
      {true, "\x92\x5f\x90\xce abc"},  // 胆石 and ASCII
      {true, "\x82\xa0\x86\xa2"},       // a character, then a frame piece CP932 lacks
      {true, "a\x82"},                  // cut off after the lead byte
      {true, ""},
      {false, "\xe8\x83\x86\xe7\x9f\xb3 abc"},  // 胆石 and ASCII
      {false, "\xe2\x80\x94\xe3\x80\x9c\xc2\xa5"},  // one-way: U+2014, U+301C, U+00A5
      {false, "\xc0\x80"},                  // overlong NUL
      {false, "\xe0\x80\xaf"},              // overlong slash
      {false, "\xed\xa0\x80"},              // a surrogate
      {false, "\xf4\x90\x80\x80"},          // past U+10FFFF
      {false, "\xe3\x81"},                  // cut off
      {false, "\x80"},                      // a lone continuation byte
      {false, "\xe3\x81\x82\xff"},          // a good character, then a bad byte
      {false, "\xef\xbb\xbf"},              // a byte-order mark
      {false, ""},
  };
  int differences = 0, found = 0;
  for (const Case& c : cases) {
    if (c.to_utf8) {
      Compare(cp932::ToUtf8, "UTF-8", "CP932", c.in, differences, found);
    } else {
      Compare(cp932::FromUtf8, "CP932", "UTF-8", c.in, differences, found);
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(found, 5);
}

}  // namespace
}  // namespace terminal
