// A character of the screen model as a terminal's bytes, in its encoding.
//
// - CP932 is converted to the terminal's encoding: for UTF-8 from a table of glibc's
//   conversion made at build time (cp932_glyphs.h), for the others by iconv, each
//   glyph once. A byte with no character in it is shown as "?", a pair as "〓",
//   never raw.
// - The frame pieces 86 A2 / 86 A4, which no code page has, become full-width
//   "－" / "｜" ("ー" / "｜" in the legacy encodings): two columns on every terminal.
// - A double-byte character that terminals disagree on (East Asian Ambiguous:
//   ☆ ○ ※ → ...; in the legacy encodings also what a bridge such as luit decodes
//   to something narrow) is drawn into a cleared two-column slot and the cursor is
//   put back behind the slot, so the layout is the same narrow or wide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "terminal/charset_converter.h"
#include "terminal/terminal_encoding.h"

namespace terminal {

// The code drawn for a Shift_JIS code on a Unicode console: the frame pieces, which
// no code page has, as full-width line characters (－ ｜); every other code as it is.
std::uint16_t CodeToDraw(std::uint16_t code);
// The narrow stand-in for a lone half of this character ('-' '|' for the frame
// pieces), or 0 for a character with no half worth showing.
char StandInFor(std::uint16_t code);

class TerminalGlyphs {
 public:
  explicit TerminalGlyphs(TerminalEncoding encoding) : encoding_(encoding) {}

  // The character's bytes, in its two-column slot where it needs one.
  void Append(std::uint16_t code, std::string& out);

 private:
  struct Glyph {
    std::string bytes;       // in the terminal's encoding
    bool ambiguous = false;  // may be drawn one column wide: needs the two-column slot
  };
  static void AppendUtf8(std::uint16_t code, std::string& out);
  Glyph LegacyGlyphFor(std::uint16_t code);
  bool ToTerminal(std::string_view cp932, std::string& out);
  bool IsWideOnEveryTerminal(std::string_view sent);

  TerminalEncoding encoding_;
  std::unordered_map<std::uint16_t, Glyph> legacy_;  // a legacy terminal's glyphs, made on first use
  // Opened on first use: a UTF-8 terminal's glyphs come from the table.
  std::optional<CharsetConverter> to_terminal_;
  // The terminal's bytes as its own encoding reads them and as plain JIS X 0208
  // reads them: only the legacy encodings need them.
  std::optional<CharsetConverter> native_to_unicode_;
  std::optional<CharsetConverter> plain_to_unicode_;
  std::string scratch_;
};

}  // namespace terminal
