#include "terminal/output_translator.h"

#include <algorithm>
#include <charconv>

#include "terminal/char_width.h"
#include "terminal/escape_shape.h"
#include "terminal/shift_jis_bytes.h"
#include "terminal/utf8.h"

namespace terminal {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

// The frame pieces 86 A2 / 86 A4, which no code page has, as characters that are
// two columns wide on every terminal. Behind a bridge that decodes plain JIS X 0208
// (luit) － is U+2212 MINUS SIGN, which is narrow: legacy encodings get ー there.
struct FramePiece {
  std::uint16_t code;
  std::uint16_t on_utf8;    // CP932 code drawn on a UTF-8 terminal
  std::uint16_t on_legacy;  // the same on a Shift_JIS or EUC-JP terminal (GB18030 has every Unicode form)
};
constexpr FramePiece kFramePieces[] = {
    {0x86A2, 0x817C, 0x815B},  // horizontal: － (U+FF0D) / ー (U+30FC)
    {0x86A4, 0x8162, 0x8162},  // vertical: ｜ (U+FF5C) in both
};

// The console's normal text: light grey (37) on black (40), after the reset.
constexpr std::string_view kNormalText = "0;37;40";

constexpr std::string_view kNoCharacter = "?";  // a byte that is no character
constexpr std::string_view kGetaUtf8 = "\xE3\x80\x93";  // 〓, the customary stand-in for a missing kanji

// The two-column slot for an ambiguous-width glyph: clear both columns, save the
// cursor behind them (DECSC), step back, draw, and return behind the slot (DECRC).
constexpr std::string_view kSlotOpen = "  \x1b" "7\x1b[2D";
constexpr std::string_view kSlotClose = "\x1b" "8";

bool IsControl(std::uint8_t b) { return b < 0x20 || b == 0x7F; }
bool PassesControl(std::uint8_t b) { return b == 7 || b == '\r' || b == '\n'; }
bool IsJapaneseLegacy(TerminalEncoding e) { return e == TerminalEncoding::kShiftJis || e == TerminalEncoding::kEucJp; }

// How a bridge in front of a UTF-8 terminal decodes the legacy encodings: plain
// JIS X 0208, as glibc's SHIFT_JIS and EUC-JP do (and luit, through iconv).
const char* PlainJisName(TerminalEncoding encoding) {
  switch (encoding) {
    case TerminalEncoding::kShiftJis: return "SHIFT_JIS";
    case TerminalEncoding::kEucJp: return "EUC-JP";
    case TerminalEncoding::kGb18030: return "GB18030";  // no bridge decodes it otherwise
    case TerminalEncoding::kUtf8: break;
  }
  return "UTF-8";
}

}  // namespace

OutputTranslator::OutputTranslator(TerminalEncoding encoding)
    : encoding_(encoding),
      to_terminal_(IconvName(encoding), "CP932"),
      native_to_unicode_("UTF-8", IconvName(encoding)),
      plain_to_unicode_("UTF-8", PlainJisName(encoding)) {}

void OutputTranslator::Screen(std::string_view bytes, std::string& out) {
  if (!bytes.empty()) DropEchoLead();
  for (std::size_t i = 0; i < bytes.size();) {
    if (escape_.empty() && lead_ == 0) {
      // Plain ASCII is the same in every terminal encoding: copy it as one run.
      std::size_t end = i;
      while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] < 0x7F) ++end;
      if (end > i) {
        out.append(bytes.substr(i, end - i));
        i = end;
        continue;
      }
    }
    if (escape_.empty() && lead_ == 0 && bytes[i] == '\x1b') {
      // A whole escape sequence within this write: translate it in one piece.
      const std::size_t length = CompleteSequenceLength(bytes.substr(i));
      if (length != 0) {
        TranslateSequence(bytes.substr(i, length), out);
        i += length;
        continue;
      }
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i++]);
    if (!escape_.empty()) {
      EscapeByte(byte, out);
    } else {
      Ground(byte, out);
    }
  }
}

bool OutputTranslator::JoinHeldLead(std::uint8_t& held, std::uint8_t byte, std::string& out) {
  const std::uint8_t lead = held;
  held = 0;
  if (lead == 0 || !IsTrailByte(byte)) return false;
  EmitCharacter(static_cast<std::uint16_t>(lead << 8 | byte), out);
  return true;
}

void OutputTranslator::Ground(std::uint8_t byte, std::string& out) {
  if (lead_ != 0) {
    if (JoinHeldLead(lead_, byte, out)) return;
    out += kNoCharacter;  // the lead byte had no trail: it is no character
  }
  if (byte == kEsc) {
    escape_.assign(1, static_cast<char>(byte));
  } else if (IsControl(byte)) {
    if (PassesControl(byte)) out += static_cast<char>(byte);
  } else if (byte < 0x80) {
    out += static_cast<char>(byte);
  } else if (IsLeadByte(byte)) {
    lead_ = byte;
  } else if (IsHalfWidthKana(byte)) {
    EmitCharacter(byte, out);
  } else {
    out += kNoCharacter;
  }
}

void OutputTranslator::EscapeByte(std::uint8_t byte, std::string& out) {
  const EscapeStep step = NextEscapeStep(escape_, byte);
  if (step == EscapeStep::kAbandon) {
    escape_.clear();  // not a sequence after all: drop what was collected
    Ground(byte, out);
    return;
  }
  escape_ += static_cast<char>(byte);
  if (step == EscapeStep::kComplete) EmitSequence(out);
}

void OutputTranslator::EmitSequence(std::string& out) {
  TranslateSequence(escape_, out);
  escape_.clear();  // keeps its buffer for the next sequence
}

void OutputTranslator::TranslateSequence(std::string_view seq, std::string& out) {
  const bool is_csi = seq.size() >= 3 && seq[1] == '[';
  const char final_byte = seq.back();
  const std::string_view params = is_csi ? seq.substr(2, seq.size() - 3) : std::string_view();
  if (is_csi && final_byte == 'm' && params.find_first_not_of("0123456789;") == std::string_view::npos) {
    TranslateSelection(params, out);
    return;
  }
  if (is_csi && final_byte == 'J' && params == "2") {
    TranslateClear(seq, out);
    return;
  }
  out += seq;
  if (is_csi && (final_byte == 'h' || final_byte == 'l')) {
    const bool set = final_byte == 'h';
    if (params == "?7") autowrap_off_ = !set;
    if (params == "?25") cursor_hidden_ = !set;
  }
}

// Select graphic rendition. The console resets before applying a selection and
// shows its normal text light on black, whatever the terminal's own colours are:
// every reset in the selection (the one put in front included) brings the black
// background and the light foreground with it, and the selected codes follow.
void OutputTranslator::TranslateSelection(std::string_view params, std::string& out) {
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
void OutputTranslator::TranslateClear(std::string_view seq, std::string& out) {
  const bool keep_selection = background_selected_;
  if (selection_.empty() || background_selected_) {
    out += "\x1b[";
    out += kNormalText;
    out += 'm';
  }
  out += seq;
  out += "\x1b[H";
  if (selection_.empty()) {
    selection_.assign("\x1b[").append(kNormalText).append("m");
  } else if (keep_selection) {
    out += selection_;
  }
}

void OutputTranslator::EmitCharacter(std::uint16_t code, std::string& out) {
  const Glyph& glyph = GlyphFor(code);
  if (glyph.ambiguous) {
    out += kSlotOpen;
    out += glyph.view();
    out += kSlotClose;
  } else {
    out += glyph.view();
  }
}

const OutputTranslator::Glyph& OutputTranslator::GlyphFor(std::uint16_t code) {
  std::unique_ptr<GlyphPage>& page = glyph_pages_[code >> 8];
  if (!page) page = std::make_unique<GlyphPage>();
  Glyph& glyph = (*page)[code & 0xFF];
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
  bytes.copy(glyph.bytes.data(), bytes.size());
  glyph.length = static_cast<std::uint8_t>(bytes.size());
  if (pair) glyph.ambiguous = !IsWideOnEveryTerminal(glyph.view());
  return glyph;
}

// A double-byte character's width on a UTF-8 terminal is that of its Unicode form.
// A native Shift_JIS or EUC-JP terminal gives it two columns, but the usual way to
// run one is a bridge (luit) in front of a UTF-8 terminal, which decodes plain
// JIS X 0208 (81 7C is U+2212 MINUS SIGN there) and passes codes beyond it (NEC and
// IBM extensions) as something of any width: wide there means wide in both forms.
bool OutputTranslator::IsWideOnEveryTerminal(std::string_view sent) {
  if (encoding_ == TerminalEncoding::kUtf8) return IsWideEverywhere(DecodeUtf8(sent).code_point);
  return native_to_unicode_.Convert(sent, scratch_) && IsWideEverywhere(DecodeUtf8(scratch_).code_point) &&
         plain_to_unicode_.Convert(sent, scratch_) && IsWideEverywhere(DecodeUtf8(scratch_).code_point);
}

void OutputTranslator::Echo(std::uint8_t key, std::string& out) {
  escape_.clear();  // a typed key never continues a sequence
  if (lead_ != 0) {
    lead_ = 0;
    out += kNoCharacter;
  }
  if (JoinHeldLead(echo_lead_, key, out)) return;
  if (key == '\r') {
    out += '\r';
  } else if (key >= 0x20 && key < 0x7F) {
    out += static_cast<char>(key);
  } else if (IsHalfWidthKana(key)) {
    EmitCharacter(key, out);
  } else if (IsLeadByte(key)) {
    echo_lead_ = key;
  }
}

void OutputTranslator::Finish(std::string& out) {
  if (lead_ != 0) out += kNoCharacter;
  lead_ = 0;
  echo_lead_ = 0;
  escape_.clear();
}

std::string OutputTranslator::RestoreSequence() const {
  std::string restore;
  if (autowrap_off_) restore += "\x1b[?7h";
  if (cursor_hidden_) restore += "\x1b[?25h";
  return restore;
}

}  // namespace terminal
