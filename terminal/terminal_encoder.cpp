#include "terminal/terminal_encoder.h"

#include <algorithm>

#include "screen/console.h"
#include "terminal/char_width.h"
#include "terminal/cp932_glyphs.h"
#include "terminal/decimal.h"
#include "terminal/terminal_encoding.h"
#include "terminal/utf8.h"

namespace terminal {
namespace {

using Part = ScreenModel::Part;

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


// The console's normal text: light grey (37) on black (40), after the reset.
constexpr std::string_view kNormalText = "0;37;40";
constexpr std::string_view kClear = "\x1b[2J";  // ED 2: erase display
constexpr std::string_view kHome = "\x1b[H";

constexpr std::string_view kNoCharacter = "?";  // a byte that is no character
constexpr std::uint16_t kGeta = 0x81AC;  // 〓, the customary stand-in for a missing kanji

// The two-column slot for an ambiguous-width glyph: clear both columns, save the
// cursor behind them (DECSC), step back, draw, and return behind the slot (DECRC).
constexpr std::string_view kSlotOpen = "  \x1b" "7\x1b[2D";
constexpr std::string_view kSlotClose = "\x1b" "8";

bool IsJapaneseLegacy(TerminalEncoding e) { return e == TerminalEncoding::kShiftJis || e == TerminalEncoding::kEucJp; }

void MoveTo(ByteBuffer& out, int row, int col) {  // CUP
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, col);
  out += 'H';
}

// The glyph for a code on a UTF-8 terminal, as GlyphFor makes it for the others:
// the frame pieces as their full-width lines, "?" and "〓" for no character.
// The table first: the frame pieces are in no code page, so not in it.
[[gnu::always_inline]] inline Utf8Glyph Utf8GlyphFor(std::uint16_t code) {
  const Utf8Glyph glyph = Cp932Utf8(code);
  if (glyph.found()) [[likely]]
    return glyph;
  if (const std::uint16_t drawn = CodeToDraw(code); drawn != code) return Cp932Utf8(drawn);
  return code > 0xFF ? Cp932Utf8(kGeta) : Cp932Utf8(static_cast<std::uint8_t>(kNoCharacter[0]));
}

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

TerminalEncoder::TerminalEncoder(TerminalEncoding encoding) : encoding_(encoding) {}

// One character in a legacy terminal encoding (a UTF-8 terminal's glyphs come
// from the table, Utf8GlyphFor).
bool TerminalEncoder::ToTerminal(std::string_view cp932, std::string& out) {
  if (!to_terminal_) to_terminal_.emplace(IconvName(encoding_), "CP932");
  return to_terminal_->Convert(cp932, out);
}

void TerminalEncoder::EncodeMeant(TokenMeaning meaning, const ScreenModel& screen, ByteBuffer& out) {
  if (meaning == TokenMeaning::kSelection) {
    EncodeSelection(screen.attributes(), out);
  } else {
    EncodeClear(out);
  }
}

void TerminalEncoder::EncodeText(const StreamToken& token, ByteBuffer& out) {
  if (encoding_ != TerminalEncoding::kUtf8) {
    for (const std::uint16_t code : token.codes) EncodeCharacter(code, out);
    return;
  }
  // The most one character takes, in its slot (and the fourth byte of a glyph's
  // store); the room for the whole run is made once.
  constexpr std::size_t kMost = kSlotOpen.size() + 3 + kSlotClose.size();
  char* at = out.Room(token.codes.size() * kMost + 1);
  for (const std::uint16_t code : token.codes) {
    if (code < 0x80) {
      *at++ = static_cast<char>(code);
      continue;
    }
    Utf8Glyph glyph = Cp932Utf8(code);
    if (!glyph.found()) glyph = Utf8GlyphFor(code);
    const bool ambiguous = code > 0xFF && !glyph.wide();
    if (ambiguous) at = std::copy(kSlotOpen.begin(), kSlotOpen.end(), at);
    at = glyph.CopyTo(at);
    if (ambiguous) at = std::copy(kSlotClose.begin(), kSlotClose.end(), at);
  }
  out.Added(at);
}

TerminalEncoder::Glyph& TerminalEncoder::CachedGlyph(std::uint16_t code) {
  if (!glyph_pages_) glyph_pages_ = std::make_unique<std::array<std::unique_ptr<GlyphPage>, 256>>();
  std::unique_ptr<GlyphPage>& page = (*glyph_pages_)[code >> 8];
  if (!page) page = std::make_unique<GlyphPage>();
  return (*page)[code & 0xFF];
}

void TerminalEncoder::Fill(Glyph& glyph, std::uint16_t code, std::string_view bytes) {
  bytes.copy(glyph.bytes.data(), std::min(bytes.size(), glyph.bytes.size()));
  glyph.length = static_cast<std::uint8_t>(std::min(bytes.size(), glyph.bytes.size()));
  if (code > 0xFF) glyph.ambiguous = !IsWideOnEveryTerminal(glyph.view());
}

// Select graphic rendition. The console resets before applying a selection and
// shows its normal text light on black, whatever the terminal's own colours are:
// the reset brings the black background and the light foreground with it, and
// the selected attributes follow.
void TerminalEncoder::EncodeSelection(Attributes a, ByteBuffer& out) {
  if (selection_.empty() || a != selection_attributes_) {  // the screens repeat their selections
    selection_attributes_ = a;
    selection_.Make(a);
    background_selected_ = a.background != Colour::kNormal && a.background != Colour::kBlack;
  }
  out += selection_.view();
}

// Stored byte by byte into room of its own: no call for each piece.
void TerminalEncoder::SelectionBytes::Make(Attributes a) {
  char* at = bytes_.data();
  const auto put = [&at](std::string_view piece) {
    for (const char c : piece) *at++ = c;
  };
  put("\x1b[");
  put(kNormalText);
  if (a.bold) put(";1");
  if (a.underline) put(";4");
  if (a.blink) put(";5");
  if (a.reverse) put(";7");
  if (a.foreground != Colour::kNormal) {
    put(";3");
    *at++ = static_cast<char>('0' + static_cast<int>(a.foreground) - 1);
  }
  if (a.background != Colour::kNormal) {
    put(";4");
    *at++ = static_cast<char>('0' + static_cast<int>(a.background) - 1);
  }
  *at++ = 'm';
  length_ = static_cast<std::size_t>(at - bytes_.data());
}

// Erase display, homed as the console does. A terminal clears in the background in
// force: make sure that is the black one, then give the selection back.
void TerminalEncoder::EncodeClear(ByteBuffer& out) {
  const bool keep_selection = background_selected_;
  if (selection_.empty() || background_selected_) {
    out += "\x1b[";
    out += kNormalText;
    out += 'm';
  }
  out += kClear;
  out += kHome;
  if (selection_.empty()) {
    selection_.Make(Attributes{});
    selection_attributes_ = Attributes{};
  }
  if (paint_clears_) {
    PaintBlack(out);
    if (selection_attributes_ != Attributes{}) out += selection_.view();
  } else if (keep_selection) {
    out += selection_.view();
  }
}

// Blanks in the normal text, light on black, over every cell, then the cursor home.
void TerminalEncoder::PaintBlack(ByteBuffer& out) const {
  constexpr int kLargest = 500;  // a size beyond any terminal's is a wrong report
  const int rows = std::clamp(size_.rows, 1, kLargest);
  const int cols = std::clamp(size_.cols, 1, kLargest);
  out += "\x1b[";
  out += kNormalText;
  out += 'm';
  for (int row = 1; row <= rows; ++row) {
    MoveTo(out, row, 1);
    out.Append(static_cast<std::size_t>(cols), ' ');
  }
  out += kHome;
}

void TerminalEncoder::EncodeCharacter(std::uint16_t code, ByteBuffer& out) {
  if (code < 0x80) {  // ASCII is the same in every terminal encoding
    out += static_cast<char>(code);
    return;
  }
  if (encoding_ == TerminalEncoding::kUtf8) {
    const Utf8Glyph glyph = Utf8GlyphFor(code);
    const bool ambiguous = code > 0xFF && !glyph.wide();
    if (ambiguous) out += kSlotOpen;
    char* const at = out.Room(4);  // the glyph's bytes in one store
    out.Added(glyph.CopyTo(at));
    if (ambiguous) out += kSlotClose;
    return;
  }
  const GlyphPage* page = glyph_pages_ ? (*glyph_pages_)[code >> 8].get() : nullptr;
  Append(page != nullptr && (*page)[code & 0xFF].length != 0 ? (*page)[code & 0xFF] : GlyphFor(code), out);
}

void TerminalEncoder::Append(const Glyph& glyph, ByteBuffer& out) {
  if (glyph.ambiguous) {
    out += kSlotOpen;
    out += glyph.view();
    out += kSlotClose;
  } else {
    out += glyph.view();
  }
}

const TerminalEncoder::Glyph& TerminalEncoder::GlyphFor(std::uint16_t code) {
  Glyph& glyph = CachedGlyph(code);
  if (glyph.length != 0) return glyph;
  for (const FramePiece& piece : kFramePieces) {
    if (code == piece.code) code = IsJapaneseLegacy(encoding_) ? piece.on_legacy : piece.on_utf8;
  }
  const bool pair = code > 0xFF;
  const char sjis[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  const std::string_view in = pair ? std::string_view(sjis, 2) : std::string_view(sjis + 1, 1);
  std::string_view bytes;
  if (ToTerminal(in, scratch_) && !scratch_.empty() && scratch_.size() <= glyph.bytes.size()) {
    bytes = scratch_;
  } else if (!pair) {
    bytes = kNoCharacter;
  } else if (ToTerminal("\x81\xac", scratch_) && scratch_.size() <= glyph.bytes.size()) {
    bytes = scratch_;  // 〓 in the terminal's own encoding
  } else {
    bytes = "??";
  }
  Fill(glyph, code, bytes);
  return glyph;
}

// A double-byte character's width on a UTF-8 terminal is that of its Unicode form
// (the table has it). A native Shift_JIS or EUC-JP terminal gives it two columns, but the usual way to
// run one is a bridge (luit) in front of a UTF-8 terminal, which decodes plain
// JIS X 0208 (81 7C is U+2212 MINUS SIGN there) and passes codes beyond it (NEC and
// IBM extensions) as something of any width: wide there means wide in both forms.
bool TerminalEncoder::IsWideOnEveryTerminal(std::string_view sent) {
  if (!native_to_unicode_) {
    native_to_unicode_.emplace("UTF-8", IconvName(encoding_));
    plain_to_unicode_.emplace("UTF-8", PlainJisName(encoding_));
  }
  return native_to_unicode_->Convert(sent, scratch_) && IsWideEverywhere(DecodeUtf8(scratch_).code_point) &&
         plain_to_unicode_->Convert(sent, scratch_) && IsWideEverywhere(DecodeUtf8(scratch_).code_point);
}

void TerminalEncoder::ReturnToCursor(const ScreenModel& model, ByteBuffer& out) {
  EncodeSelection(model.attributes(), out);
  MoveTo(out, model.cursor().row, model.cursor().col);
}

void TerminalEncoder::EncodeCell(const ScreenModel::Cell& cell, ByteBuffer& out) {
  if (cell.part == Part::kLoneLeft || cell.part == Part::kLoneRight) {
    const char stand_in = StandInFor(cell.code);
    out += stand_in != 0 ? stand_in : ' ';
  } else {
    EncodeCharacter(cell.code, out);
  }
}

void TerminalEncoder::EncodeScreen(const ScreenModel& model, ByteBuffer& out) {
  EncodeSelection(Attributes{}, out);
  EncodeClear(out);
  if (model.autowrap_off()) out += "\x1b[?7l";
  if (model.cursor_hidden()) out += "\x1b[?25l";
  Attributes in_force;
  for (int row = 1; row <= ScreenModel::kRows; ++row) {
    // The written cells in runs between the cells nothing was written to; a right
    // half was drawn with its left.
    bool in_run = false;
    for (int col = 1; col <= ScreenModel::kCols; ++col) {
      const ScreenModel::Cell& cell = model.At(row, col);
      if (cell.part == Part::kEmpty || cell.part == Part::kRight) {
        in_run = in_run && cell.part == Part::kRight;
        continue;
      }
      if (!in_run) MoveTo(out, row, col);
      in_run = true;
      if (cell.attributes != in_force) {
        EncodeSelection(cell.attributes, out);
        in_force = cell.attributes;
      }
      EncodeCell(cell, out);
    }
  }
  ReturnToCursor(model, out);
  if (model.bell_pending()) out += '\a';
}

void TerminalEncoder::EncodeStandIns(const ScreenModel& model, std::span<const CellPos> cells, ByteBuffer& out) {
  bool drawn = false;
  for (const CellPos& p : cells) {
    const ScreenModel::Cell& cell = model.At(p.row, p.col);
    const char stand_in = StandInFor(cell.code);
    if (stand_in == 0) continue;
    EncodeSelection(cell.attributes, out);
    MoveTo(out, p.row, p.col);
    out += stand_in;
    drawn = true;
  }
  if (drawn) ReturnToCursor(model, out);
}

std::string TerminalEncoder::RestoreModes(const WayOut& plan) {
  std::string restore;
  if (plan.autowrap_on) restore += "\x1b[?7h";
  if (plan.cursor_shown) restore += "\x1b[?25h";
  return restore;
}

std::string TerminalEncoder::ExitBytes(const WayOut& plan) {
  std::string leave;
  if (plan.cursor == WayOut::Cursor::kTop) {
    leave += kHome;  // nothing drawn: start at the top
  } else if (plan.cursor == WayOut::Cursor::kBelowRow) {
    leave += "\x1b[";
    AppendNumber(leave, plan.row);
    leave += ";1H\r\n";  // the line below, scrolling if that was the last line
  }
  leave += RestoreModes(plan);
  leave += "\x1b[0m";  // the terminal's own colours
  if (plan.drawn_on) leave += "\x1b[J";  // for the rest of the screen, below the cursor, too
  return leave;
}

}  // namespace terminal
