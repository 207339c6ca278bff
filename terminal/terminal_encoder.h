// The edge of the adapter for terminals that take escape sequences: the terminal's
// bytes, made from the tokens of the screens' stream as the screen model has just
// taken them, and from the model's cells for a repaint or a stand-in. What a token
// means (a selection, the whole clear) the model has decided; attributes are read
// from the model, never from a sequence's parameters.
// Pure: tokens and cells in, bytes out, no I/O.
//
// - Text is converted from CP932 to the terminal's encoding: for UTF-8 from a table
//   of glibc's conversion made at build time (cp932_glyphs.h), for the others by
//   iconv, each glyph once. Bytes with no character in it are shown as "?" (single
//   byte) or "〓" (pair), never raw.
// - The frame pieces 86 A2 / 86 A4, which no code page has, become full-width
//   "－" / "｜" ("ー" / "｜" in the legacy encodings): two columns on every terminal.
// - A double-byte character that terminals disagree on (East Asian Ambiguous:
//   ☆ ○ ※ → ...; in the legacy encodings also what a bridge such as luit decodes
//   to something narrow) is drawn into a cleared two-column slot and the cursor is
//   put back behind the slot, so the layout is the same narrow or wide.
// - The whole clear is ESC [2J followed by ESC [H: the screens expect the cursor
//   home after it. It clears in black: a selection with a background is set aside
//   for it.
// - Every attribute selection is sent whole from a reset, so it replaces the one
//   before it instead of adding to it, and the reset is the console's normal text,
//   light grey on black (ESC [0;37;40;...m): the screens look the same in a light
//   theme. The attributes follow in one order: 1 4 5 7, the foreground, the background.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/byte_buffer.h"
#include "terminal/charset_converter.h"
#include "terminal/screen_model.h"
#include "terminal/stream_reader.h"
#include "terminal/terminal_encoding.h"
#include "terminal/terminal_size.h"
#include "terminal/way_out.h"

namespace terminal {

// The code drawn for a Shift_JIS code on a Unicode console: the frame pieces, which
// no code page has, as full-width line characters (－ ｜); every other code as it is.
std::uint16_t CodeToDraw(std::uint16_t code);
// The narrow stand-in for a lone half of this character ('-' '|' for the frame
// pieces), or 0 for a character with no half worth showing.
char StandInFor(std::uint16_t code);

class TerminalEncoder {
 public:
  explicit TerminalEncoder(TerminalEncoding encoding);

  // One token of the stream, as it comes, just taken by `screen` with this meaning.
  void Encode(const StreamToken& token, TokenMeaning meaning, const ScreenModel& screen, ByteBuffer& out);
  // The whole screen afresh from the model: cleared, the modes the screens changed,
  // every written cell in its selection, then the cursor, the selection in force
  // and a bell not yet sent.
  void EncodeScreen(const ScreenModel& model, ByteBuffer& out);
  // A narrow stand-in over each of these lone halves that has one, in the half's
  // selection, then the cursor and the selection in force back; nothing when none
  // of them has a stand-in.
  void EncodeStandIns(const ScreenModel& model, std::span<const CellPos> cells, ByteBuffer& out);

  // A terminal that erases in its own default colours, not in the background in
  // force (GNU screen without defbce): a clear is then followed by black painted
  // over the terminal's whole size (the old console's screen while it is unknown).
  void PaintClears(bool paint) { paint_clears_ = paint; }
  void SetTerminalSize(TerminalSize size) { size_ = size; }

  // The way out in escape sequences: the cursor as planned, the modes undone, the
  // terminal's own colours (also for the rest of the screen below, once drawn on).
  static std::string ExitBytes(const WayOut& plan);
  // Its part that undoes the terminal modes the screens have changed (autowrap,
  // cursor visibility); empty when nothing is left changed.
  static std::string RestoreModes(const WayOut& plan);

 private:
  struct Glyph {
    std::array<char, 6> bytes;  // in the terminal's encoding
    std::uint8_t length = 0;    // 0: not looked up yet
    bool ambiguous = false;     // may be drawn one column wide: needs the two-column slot
    std::string_view view() const { return {bytes.data(), length}; }
  };
  // A legacy terminal's glyphs by Shift_JIS code, one page per lead byte, filled
  // on first use.
  using GlyphPage = std::array<Glyph, 256>;

  void EncodeText(const StreamToken& token, ByteBuffer& out);
  // A sequence the model gave a meaning: a selection or the whole clear.
  void EncodeMeant(TokenMeaning meaning, const ScreenModel& screen, ByteBuffer& out);
  void EncodeSelection(Attributes attributes, ByteBuffer& out);
  void EncodeClear(ByteBuffer& out);
  void PaintBlack(ByteBuffer& out) const;
  void EncodeCharacter(std::uint16_t code, ByteBuffer& out);
  void Append(const Glyph& glyph, ByteBuffer& out);
  bool ToTerminal(std::string_view cp932, std::string& out);
  void EncodeCell(const ScreenModel::Cell& cell, ByteBuffer& out);
  void ReturnToCursor(const ScreenModel& model, ByteBuffer& out);
  Glyph& CachedGlyph(std::uint16_t code);
  void Fill(Glyph& glyph, std::uint16_t code, std::string_view bytes);
  const Glyph& GlyphFor(std::uint16_t code);
  bool IsWideOnEveryTerminal(std::string_view sent);

  TerminalEncoding encoding_;
  // Opened on first use: a UTF-8 terminal's glyphs come from the table.
  std::optional<CharsetConverter> to_terminal_;
  // The terminal's bytes as its own encoding reads them and as plain JIS X 0208
  // reads them: only the legacy encodings need them, opened on first use.
  std::optional<CharsetConverter> native_to_unicode_;
  std::optional<CharsetConverter> plain_to_unicode_;
  // Made on first use: a UTF-8 terminal never needs them.
  std::unique_ptr<std::array<std::unique_ptr<GlyphPage>, 256>> glyph_pages_;
  std::string scratch_;
  // A selection's bytes: "ESC[0;37;40;1;4;5;7;37;47m" at the most.
  class SelectionBytes {
   public:
    void Make(Attributes attributes);
    bool empty() const { return length_ == 0; }
    std::string_view view() const { return {bytes_.data(), length_}; }

   private:
    std::array<char, 32> bytes_{};
    // A full-width length: with a byte's, the compiler copies the view with
    // `rep movsq`, whose start costs more than the few bytes it moves.
    std::size_t length_ = 0;
  };
  SelectionBytes selection_;          // the last selection sent; empty before the first
  Attributes selection_attributes_;   // what it selects
  bool background_selected_ = false;  // it has a background other than the black one
  bool paint_clears_ = false;
  TerminalSize size_{ScreenModel::kRows, ScreenModel::kCols};
};

// In the header: the output side calls it for every token.
inline void TerminalEncoder::Encode(const StreamToken& token, TokenMeaning meaning, const ScreenModel& screen,
                                    ByteBuffer& out) {
  switch (token.kind) {
    case StreamToken::Kind::kText: EncodeText(token, out); return;
    case StreamToken::Kind::kCharacter: EncodeCharacter(token.code, out); return;
    case StreamToken::Kind::kControl: out += static_cast<char>(token.code); return;
    case StreamToken::Kind::kSequence: break;
  }
  if (meaning == TokenMeaning::kOther) {
    out += token.bytes;
  } else {
    EncodeMeant(meaning, screen, out);
  }
}

}  // namespace terminal
