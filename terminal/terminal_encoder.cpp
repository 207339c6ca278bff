#include "terminal/terminal_encoder.h"

#include <algorithm>
#include <charconv>

#include "screen/console.h"
#include "terminal/char_width.h"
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
constexpr std::string_view kNormalSelection = "\x1b[0;37;40m";

constexpr std::string_view kNoCharacter = "?";  // a byte that is no character
constexpr std::string_view kGetaUtf8 = "\xE3\x80\x93";  // 〓, the customary stand-in for a missing kanji

// The two-column slot for an ambiguous-width glyph: clear both columns, save the
// cursor behind them (DECSC), step back, draw, and return behind the slot (DECRC).
constexpr std::string_view kSlotOpen = "  \x1b" "7\x1b[2D";
constexpr std::string_view kSlotClose = "\x1b" "8";

bool IsJapaneseLegacy(TerminalEncoding e) { return e == TerminalEncoding::kShiftJis || e == TerminalEncoding::kEucJp; }

void AppendNumber(std::string& out, int value) {
  char digits[12];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void MoveTo(std::string& out, int row, int col) {  // CUP
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, col);
  out += 'H';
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

TerminalEncoder::TerminalEncoder(TerminalEncoding encoding)
    : encoding_(encoding), to_terminal_(IconvName(encoding), "CP932") {}

void TerminalEncoder::Encode(const StreamToken& token, std::string& out) {
  switch (token.kind) {
    case StreamToken::Kind::kText: EncodeText(token, out); break;
    case StreamToken::Kind::kCharacter: EncodeCharacter(token.code, out); break;
    case StreamToken::Kind::kControl: out += static_cast<char>(token.code); break;
    case StreamToken::Kind::kSequence: EncodeSequence(token, out); break;
  }
}

void TerminalEncoder::EncodeText(const StreamToken& token, std::string& out) {
  LookUpTogether(token.codes);
  for (const std::uint16_t code : token.codes) EncodeCharacter(code, out);
}

// The glyphs of a run's characters not seen before, in one conversion: a screen's
// first draw then costs about one conversion of its text, not one per character.
// On a UTF-8 terminal each character becomes one code point, which splits the
// result; a run with a character that has no form is looked up one by one.
void TerminalEncoder::LookUpTogether(std::span<const std::uint16_t> codes) {
  if (encoding_ != TerminalEncoding::kUtf8 || codes.size() < 2) return;
  batch_codes_.clear();
  batch_bytes_.clear();
  for (const std::uint16_t code : codes) {
    if (code < 0x80 || StandInFor(code) != 0 || CachedGlyph(code).length != 0) continue;
    if (code > 0xFF) batch_bytes_ += static_cast<char>(code >> 8);
    batch_bytes_ += static_cast<char>(code & 0xFF);
    batch_codes_.push_back(code);
  }
  if (batch_codes_.size() < 2 || !to_terminal_.Convert(batch_bytes_, scratch_)) return;
  std::size_t at = 0;
  for (const std::uint16_t code : batch_codes_) {
    const std::size_t length = Utf8SequenceLength(static_cast<std::uint8_t>(scratch_[at]));
    if (length == 0 || at + length > scratch_.size()) return;  // not one code point each: leave the rest
    Glyph& glyph = CachedGlyph(code);
    if (glyph.length == 0) Fill(glyph, code, std::string_view(scratch_).substr(at, length));
    at += length;
  }
}

TerminalEncoder::Glyph& TerminalEncoder::CachedGlyph(std::uint16_t code) {
  std::unique_ptr<GlyphPage>& page = glyph_pages_[code >> 8];
  if (!page) page = std::make_unique<GlyphPage>();
  return (*page)[code & 0xFF];
}

void TerminalEncoder::Fill(Glyph& glyph, std::uint16_t code, std::string_view bytes) {
  bytes.copy(glyph.bytes.data(), std::min(bytes.size(), glyph.bytes.size()));
  glyph.length = static_cast<std::uint8_t>(std::min(bytes.size(), glyph.bytes.size()));
  if (code > 0xFF) glyph.ambiguous = !IsWideOnEveryTerminal(glyph.view());
}

void TerminalEncoder::EncodeSequence(const StreamToken& token, std::string& out) {
  const std::string_view seq = token.bytes;
  const std::string_view params = token.params();
  if (token.is_csi() && token.final_byte() == 'm' &&
      params.find_first_not_of("0123456789;") == std::string_view::npos) {
    EncodeSelection(params, out);
  } else if (token.is_csi() && token.final_byte() == 'J' && params == "2") {
    EncodeClear(seq, out);
  } else {
    out += seq;
  }
}

// Select graphic rendition. The console resets before applying a selection and
// shows its normal text light on black, whatever the terminal's own colours are:
// every reset in the selection (the one put in front included) brings the black
// background and the light foreground with it, and the selected codes follow.
void TerminalEncoder::EncodeSelection(std::string_view params, std::string& out) {
  if (!selection_.empty() && params == selection_params_) {  // the screens repeat their selections
    out += selection_;
    return;
  }
  selection_params_.assign(params);
  selection_.assign("\x1b[");
  selection_ += kNormalText;
  background_selected_ = false;
  for (std::size_t at = 0; at <= params.size();) {
    const std::size_t end = std::min(params.find(';', at), params.size());
    const std::string_view code = params.substr(at, end - at);
    if (code.find_first_not_of('0') == std::string_view::npos) {
      if (at != 0) {
        selection_ += ';';
        selection_ += kNormalText;
      }
      background_selected_ = false;
    } else {
      selection_ += ';';
      selection_ += code;
      int number = 0;
      std::from_chars(code.data(), code.data() + code.size(), number);
      background_selected_ = background_selected_ || (number >= 41 && number <= 47) || (number >= 100 && number <= 107);
    }
    at = end + 1;
  }
  selection_ += 'm';
  out += selection_;
}

// Erase display, homed as the console does. A terminal clears in the background in
// force: make sure that is the black one, then give the selection back.
void TerminalEncoder::EncodeClear(std::string_view seq, std::string& out) {
  const bool keep_selection = background_selected_;
  if (selection_.empty() || background_selected_) {
    out += "\x1b[";
    out += kNormalText;
    out += 'm';
  }
  out += seq;
  out += "\x1b[H";
  if (selection_.empty()) selection_.assign("\x1b[").append(kNormalText).append("m");
  if (paint_clears_) {
    PaintBlack(out);
    if (selection_ != kNormalSelection) out += selection_;
  } else if (keep_selection) {
    out += selection_;
  }
}

// Blanks in the normal text, light on black, over every cell, then the cursor home.
void TerminalEncoder::PaintBlack(std::string& out) const {
  constexpr int kLargest = 500;  // a size beyond any terminal's is a wrong report
  const int rows = std::clamp(size_.rows, 1, kLargest);
  const int cols = std::clamp(size_.cols, 1, kLargest);
  out += "\x1b[";
  out += kNormalText;
  out += 'm';
  for (int row = 1; row <= rows; ++row) {
    MoveTo(out, row, 1);
    out.append(static_cast<std::size_t>(cols), ' ');
  }
  out += "\x1b[H";
}

void TerminalEncoder::EncodeCharacter(std::uint16_t code, std::string& out) {
  if (code < 0x80) {  // ASCII is the same in every terminal encoding
    out += static_cast<char>(code);
    return;
  }
  const GlyphPage* page = glyph_pages_[code >> 8].get();
  const Glyph& glyph = page != nullptr && (*page)[code & 0xFF].length != 0 ? (*page)[code & 0xFF] : GlyphFor(code);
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
  if (to_terminal_.Convert(in, scratch_) && !scratch_.empty() && scratch_.size() <= glyph.bytes.size()) {
    bytes = scratch_;
  } else if (!pair) {
    bytes = kNoCharacter;
  } else if (encoding_ == TerminalEncoding::kUtf8) {
    bytes = kGetaUtf8;
  } else if (to_terminal_.Convert("\x81\xac", scratch_) && scratch_.size() <= glyph.bytes.size()) {
    bytes = scratch_;  // 〓 in the terminal's own encoding
  } else {
    bytes = "??";
  }
  Fill(glyph, code, bytes);
  return glyph;
}

// A double-byte character's width on a UTF-8 terminal is that of its Unicode form.
// A native Shift_JIS or EUC-JP terminal gives it two columns, but the usual way to
// run one is a bridge (luit) in front of a UTF-8 terminal, which decodes plain
// JIS X 0208 (81 7C is U+2212 MINUS SIGN there) and passes codes beyond it (NEC and
// IBM extensions) as something of any width: wide there means wide in both forms.
bool TerminalEncoder::IsWideOnEveryTerminal(std::string_view sent) {
  if (encoding_ == TerminalEncoding::kUtf8) return IsWideEverywhere(DecodeUtf8(sent).code_point);
  if (!native_to_unicode_) {
    native_to_unicode_.emplace("UTF-8", IconvName(encoding_));
    plain_to_unicode_.emplace("UTF-8", PlainJisName(encoding_));
  }
  return native_to_unicode_->Convert(sent, scratch_) && IsWideEverywhere(DecodeUtf8(scratch_).code_point) &&
         plain_to_unicode_->Convert(sent, scratch_) && IsWideEverywhere(DecodeUtf8(scratch_).code_point);
}

void TerminalEncoder::SelectCell(const ScreenModel& model, std::uint16_t selection, std::string& out) {
  EncodeSelection(model.Selection(selection), out);
}

void TerminalEncoder::ReturnToCursor(const ScreenModel& model, std::string& out) {
  SelectCell(model, model.selection(), out);
  MoveTo(out, model.cursor().row, model.cursor().col);
}

void TerminalEncoder::EncodeCell(const ScreenModel::Cell& cell, std::string& out) {
  if (cell.part == Part::kLoneLeft || cell.part == Part::kLoneRight) {
    const char stand_in = StandInFor(cell.code);
    out += stand_in != 0 ? stand_in : ' ';
  } else {
    EncodeCharacter(cell.code, out);
  }
}

void TerminalEncoder::EncodeScreen(const ScreenModel& model, std::string& out) {
  EncodeSelection("0", out);
  EncodeClear("\x1b[2J", out);
  if (model.autowrap_off()) out += "\x1b[?7l";
  if (model.cursor_hidden()) out += "\x1b[?25l";
  std::uint16_t in_force = 0;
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
      if (cell.selection != in_force) {
        SelectCell(model, cell.selection, out);
        in_force = cell.selection;
      }
      EncodeCell(cell, out);
    }
  }
  ReturnToCursor(model, out);
  if (model.bell_pending()) out += '\a';
}

void TerminalEncoder::EncodeStandIns(const ScreenModel& model, std::span<const CellPos> cells, std::string& out) {
  bool drawn = false;
  for (const CellPos& p : cells) {
    const ScreenModel::Cell& cell = model.At(p.row, p.col);
    const char stand_in = StandInFor(cell.code);
    if (stand_in == 0) continue;
    SelectCell(model, cell.selection, out);
    MoveTo(out, p.row, p.col);
    out += stand_in;
    drawn = true;
  }
  if (drawn) ReturnToCursor(model, out);
}

std::string TerminalEncoder::RestoreModes(const ScreenModel& model) {
  std::string restore;
  if (model.autowrap_off()) restore += "\x1b[?7h";
  if (model.cursor_hidden()) restore += "\x1b[?25h";
  return restore;
}

}  // namespace terminal
