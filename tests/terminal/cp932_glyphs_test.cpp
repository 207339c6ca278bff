// The table a UTF-8 terminal's glyphs come from, against glibc's own conversion.
#include "terminal/cp932_glyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/char_width.h"
#include "terminal/charset_converter.h"
#include "terminal/shift_jis_bytes.h"
#include "terminal/utf8.h"

namespace terminal {
namespace {

#if !defined(_WIN32)
// The table a UTF-8 terminal's glyphs come from is glibc's own conversion and
// width, for every code: the bytes iconv gives for it alone, and wide exactly where
// wcwidth says two columns. (Windows' conversion is held to glibc's in
// terminal/win32/codepage_converter_test.cpp.)
TEST(Cp932Utf8Table, IsIconvAndWcwidthForEveryCode) {
  CharsetConverter iconv("UTF-8", "CP932");
  ASSERT_TRUE(iconv.valid());
  std::string want;
  int characters = 0;
  for (unsigned first = 0x80; first <= 0xFC; ++first) {
    const bool lead = IsLeadByte(static_cast<std::uint8_t>(first));
    for (unsigned second = lead ? 0x40 : 0; second <= (lead ? 0xFCu : 0u); ++second) {
      if (lead && !IsTrailByte(static_cast<std::uint8_t>(second))) continue;
      const std::uint16_t code = static_cast<std::uint16_t>(lead ? first << 8 | second : first);
      const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      const bool converts = iconv.Convert(lead ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1), want);
      const Utf8Glyph& glyph = Cp932Utf8(code);
      std::string got;
      glyph.AppendTo(got);
      ASSERT_EQ(glyph.found(), converts && !want.empty()) << std::hex << code;
      if (!glyph.found()) continue;
      ++characters;
      ASSERT_EQ(got, want) << std::hex << code;
      ASSERT_EQ(glyph.wide(), IsWideEverywhere(DecodeUtf8(want).code_point)) << std::hex << code;
    }
  }
  EXPECT_GT(characters, 9000);
}
#endif

}  // namespace
}  // namespace terminal
