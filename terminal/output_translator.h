// Turns the screens' Shift_JIS + escape-sequence stream into what today's
// terminal needs. Pure: bytes in, bytes out, no I/O, so every rule is testable.
//
// - Text is converted from CP932 to the terminal's encoding as a stream: a lead
//   byte whose trail byte comes in a later call is held until it can be joined.
//   Bytes with no character are shown as "?" (single byte) or "〓" (pair), never raw.
// - The frame pieces 86 A2 / 86 A4, which no code page has, become full-width
//   "－" / "｜" ("ー" / "｜" in the legacy encodings): two columns on every terminal.
// - A double-byte character that terminals disagree on (East Asian Ambiguous:
//   ☆ ○ ※ → ...; in the legacy encodings also what a bridge such as luit decodes
//   to something narrow) is drawn into a cleared two-column slot and the cursor is
//   put back behind the slot, so the layout is the same narrow or wide.
// - ESC [2J is followed by ESC [H: the screens expect the cursor home after a clear.
//   It clears in black: a selection with a background is set aside for it.
// - Every attribute selection gets a reset in front, so it replaces the one before
//   it instead of adding to it, and each reset is the console's normal text, light
//   grey on black (ESC [0;37;40;...m): the screens look the same in a light theme.
// - C0 controls other than BEL, CR and LF are dropped; an echoed key can only ever
//   show as a printable character or a carriage return.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "terminal/iconv_converter.h"
#include "terminal/terminal_encoding.h"

namespace terminal {

class OutputTranslator {
 public:
  explicit OutputTranslator(TerminalEncoding encoding);

  // Bytes the screens write.
  void Screen(std::string_view bytes, std::string& out);
  // The echo of one typed key: printable characters and Enter (as CR) only.
  void Echo(std::uint8_t key, std::string& out);
  // The end of output: a lone lead byte shows as "?", a cut-off sequence is dropped.
  void Finish(std::string& out);

  // Bytes that undo the terminal modes the stream has changed (autowrap, cursor
  // visibility), for every way out; empty when nothing is left changed.
  std::string RestoreSequence() const;

 private:
  struct Glyph {
    std::array<char, 6> bytes;  // in the terminal's encoding
    std::uint8_t length = 0;    // 0: not looked up yet
    bool ambiguous = false;     // may be drawn one column wide: needs the two-column slot
    std::string_view view() const { return {bytes.data(), length}; }
  };
  // Glyphs by Shift_JIS code, one page per lead byte, filled on first use.
  using GlyphPage = std::array<Glyph, 256>;

  void Ground(std::uint8_t byte, std::string& out);
  void EscapeByte(std::uint8_t byte, std::string& out);
  void EmitSequence(std::string& out);
  void TranslateSequence(std::string_view seq, std::string& out);
  void TranslateSelection(std::string_view params, std::string& out);
  void TranslateClear(std::string_view seq, std::string& out);
  void EmitCharacter(std::uint16_t code, std::string& out);
  // Joins a held lead byte with this byte when it is a trail byte; the lead is
  // let go either way.
  bool JoinHeldLead(std::uint8_t& held, std::uint8_t byte, std::string& out);
  const Glyph& GlyphFor(std::uint16_t code);
  bool IsWideOnEveryTerminal(std::string_view sent);
  void DropEchoLead() { echo_lead_ = 0; }

  TerminalEncoding encoding_;
  IconvConverter to_terminal_;
  IconvConverter native_to_unicode_;  // the terminal's bytes as its own encoding reads them
  IconvConverter plain_to_unicode_;   // ... and as plain JIS X 0208 reads them
  std::array<std::unique_ptr<GlyphPage>, 256> glyph_pages_;
  std::string scratch_;
  std::string escape_;           // an escape sequence still being collected
  std::uint8_t lead_ = 0;        // a lead byte waiting for its trail byte
  std::uint8_t echo_lead_ = 0;   // the same for echoed keys
  std::string selection_;             // the last selection sent; empty before the first
  std::string selection_params_;      // the screens' codes it was made from
  bool background_selected_ = false;  // it has a background other than the black one
  bool autowrap_off_ = false;
  bool cursor_hidden_ = false;
};

}  // namespace terminal
