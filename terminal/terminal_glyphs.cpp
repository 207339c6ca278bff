#include "terminal/terminal_glyphs.h"

#include "screen/console.h"
#include "terminal/char_width.h"
#include "terminal/cp932_glyphs.h"
#include "terminal/utf8.h"

namespace terminal {
namespace {

// The frame pieces as characters that are two columns wide on every terminal, and
// the narrow stand-in that continues the line where text has covered one half:
// the old console kept the other half, today's terminals blank the whole piece.
// Behind a bridge that decodes plain JIS X 0208 (luit) － is U+2212 MINUS SIGN,
// which is narrow: legacy encodings get ー there.
struct FramePiece {
  std::uint16_t code;
  std::uint16_t on_utf8;    // CP932 code drawn on a UTF-8 terminal
  std::uint16_t on_legacy;  // the same on a Shift_JIS or EUC-JP terminal (GB18030 has every Unicode form)
  char stand_in;
};
constexpr FramePiece kFramePieces[] = {
    {screen::kFramePieceHorizontal, 0x817C, 0x815B, '-'},  // － (U+FF0D) / ー (U+30FC)
    {screen::kFramePieceVertical, 0x8162, 0x8162, '|'},    // ｜ (U+FF5C) in both
};

constexpr char kNoCharacter = '?';       // a byte that is no character
constexpr std::uint16_t kGeta = 0x81AC;  // 〓, the customary stand-in for a missing kanji

// The two-column slot for an ambiguous-width glyph: clear both columns, save the
// cursor behind them (DECSC), step back, draw, and return behind the slot (DECRC).
constexpr std::string_view kSlotOpen = "  \x1b" "7\x1b[2D";
constexpr std::string_view kSlotClose = "\x1b" "8";

bool IsJapaneseLegacy(TerminalEncoding e) { return e == TerminalEncoding::kShiftJis || e == TerminalEncoding::kEucJp; }

}  // namespace

std::uint16_t CodeToDraw(std::uint16_t code) {
  for (const FramePiece& piece : kFramePieces) {
    if (code == piece.code) return piece.on_utf8;
  }
  return code;
}

char StandInFor(std::uint16_t code) {
  for (const FramePiece& piece : kFramePieces) {
    if (code == piece.code) return piece.stand_in;
  }
  return 0;
}

void TerminalGlyphs::Append(std::uint16_t code, std::string& out) {
  if (code < 0x80) {  // ASCII is the same in every terminal encoding
    out += static_cast<char>(code);
    return;
  }
  if (encoding_ == TerminalEncoding::kUtf8) {
    AppendUtf8(code, out);
    return;
  }
  auto found = legacy_.find(code);
  if (found == legacy_.end()) found = legacy_.emplace(code, LegacyGlyphFor(code)).first;
  if (found->second.ambiguous) out += kSlotOpen;
  out += found->second.bytes;
  if (found->second.ambiguous) out += kSlotClose;
}

// From the table: the frame pieces, in no code page, as the lines drawn for them.
void TerminalGlyphs::AppendUtf8(std::uint16_t code, std::string& out) {
  const Utf8Glyph* glyph = &Cp932Utf8(CodeToDraw(code));
  if (!glyph->found()) glyph = code > 0xFF ? &Cp932Utf8(kGeta) : &Cp932Utf8(kNoCharacter);
  const bool ambiguous = code > 0xFF && !glyph->wide();
  if (ambiguous) out += kSlotOpen;
  glyph->AppendTo(out);
  if (ambiguous) out += kSlotClose;
}

TerminalGlyphs::Glyph TerminalGlyphs::LegacyGlyphFor(std::uint16_t code) {
  for (const FramePiece& piece : kFramePieces) {
    if (code == piece.code) code = IsJapaneseLegacy(encoding_) ? piece.on_legacy : piece.on_utf8;
  }
  const bool pair = code > 0xFF;
  const char sjis[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  const std::string_view in = pair ? std::string_view(sjis, 2) : std::string_view(sjis + 1, 1);
  Glyph glyph;
  if (ToTerminal(in, scratch_) && !scratch_.empty()) {
    glyph.bytes = scratch_;
  } else if (!pair) {
    glyph.bytes = kNoCharacter;
  } else if (ToTerminal("\x81\xac", scratch_)) {
    glyph.bytes = scratch_;  // 〓 in the terminal's own encoding
  } else {
    glyph.bytes = "??";
  }
  glyph.ambiguous = pair && !IsWideOnEveryTerminal(glyph.bytes);
  return glyph;
}

bool TerminalGlyphs::ToTerminal(std::string_view cp932, std::string& out) {
  if (!to_terminal_) to_terminal_.emplace(IconvName(encoding_), "CP932");
  return to_terminal_->Convert(cp932, out);
}

// A double-byte character's width on a UTF-8 terminal is that of its Unicode form
// (the table has it). A native Shift_JIS or EUC-JP terminal gives it two columns, but
// the usual way to run one is a bridge (luit) in front of a UTF-8 terminal, which
// decodes plain JIS X 0208 (81 7C is U+2212 MINUS SIGN there) and passes codes
// beyond it (NEC and IBM extensions) as something of any width: wide there means
// wide in both forms.
bool TerminalGlyphs::IsWideOnEveryTerminal(std::string_view sent) {
  if (!native_to_unicode_) {
    native_to_unicode_.emplace("UTF-8", IconvName(encoding_));
    plain_to_unicode_.emplace("UTF-8", PlainJisName(encoding_));
  }
  return native_to_unicode_->Convert(sent, scratch_) && IsWideEverywhere(DecodeUtf8(scratch_).code_point) &&
         plain_to_unicode_->Convert(sent, scratch_) && IsWideEverywhere(DecodeUtf8(scratch_).code_point);
}

}  // namespace terminal
