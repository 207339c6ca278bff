#include "terminal/key_decoder.h"

#include "terminal/shift_jis_bytes.h"
#include "terminal/utf8.h"

namespace terminal {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr int kMouseReportBytes = 3;  // button, column and row, each one raw byte

// The byte classes of a control sequence (ECMA-48).
constexpr bool IsParameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
constexpr bool IsIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
constexpr bool IsFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// rxvt ends its shifted editing keys with '$' (ESC [ 3 $ for Shift+Delete).
constexpr bool EndsCsiKey(std::uint8_t b) { return IsFinal(b) || b == '$'; }

// ESC P (DCS), ESC _ (APC), ESC ^ (PM) and ESC X (SOS) open a string up to ST.
constexpr bool OpensString(std::uint8_t b) { return b == 'P' || b == '_' || b == '^' || b == 'X'; }

constexpr std::uint8_t kC1Csi = 0x9B;  // CSI in its 8-bit form (C2 9B in UTF-8)

// Reports a terminal sends unasked, by a CSI's private marker (0 for none) and its
// final byte: focus in and out, SGR mouse, the device attributes' replies.
constexpr bool IsCsiReport(std::uint8_t marker, bool params, std::uint8_t final) {
  if (marker == 0) return params ? final == 'M' : final == 'I' || final == 'O';  // with parameters: urxvt's mouse
  if (marker == '<') return final == 'M' || final == 'm';
  return (marker == '?' || marker == '>') && final == 'c';
}

constexpr bool IsEucJpByte(std::uint8_t b) { return b >= 0xA1 && b <= 0xFE; }
constexpr bool IsGbLead(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }

}  // namespace

KeyDecoder::KeyDecoder(TerminalEncoding encoding) : encoding_(encoding) {}

void KeyDecoder::Feed(std::string_view bytes, std::string& keys) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    silent_waits_ = 0;
    if (escape_ != Escape::kNone) {
      EscapeByte(byte, keys);
    } else {
      CharacterByte(byte, keys);
    }
  }
}

void KeyDecoder::EscapeByte(std::uint8_t byte, std::string& keys) {
  switch (escape_) {
    case Escape::kEsc: return AfterEsc(byte, keys);
    case Escape::kCsiFirst:
      if (byte == '[') {
        escape_ = Escape::kLastByte;
        return;
      }
      if (byte == 'M') {
        escape_ = Escape::kMouse;
        mouse_bytes_left_ = kMouseReportBytes;
        return;
      }
      csi_marker_ = byte >= 0x3C && byte <= 0x3F ? byte : 0;
      csi_params_ = false;
      [[fallthrough]];
    case Escape::kCsi:
      if (EndsCsiKey(byte)) {
        if (IsCsiReport(csi_marker_, csi_params_, byte)) return EndReport();
        return EndSequence(keys);
      }
      if (IsParameter(byte) || IsIntermediate(byte)) {
        csi_params_ = csi_params_ || (escape_ == Escape::kCsi || csi_marker_ == 0);
        escape_ = Escape::kCsi;
        return;
      }
      break;
    case Escape::kSs3:
      if (IsFinal(byte)) return EndSequence(keys);
      if (IsParameter(byte)) return;  // a modifier, as in ESC O 2 P
      break;
    case Escape::kLastByte:
      if (IsFinal(byte)) return EndSequence(keys);
      break;
    case Escape::kMouse:
      // The report's bytes are raw positions: whatever they are, they are its own.
      if (--mouse_bytes_left_ == 0) EndReport();
      return;
    case Escape::kString:
    case Escape::kOsc:
    case Escape::kStringEsc: return StringByte(byte, keys);
    case Escape::kNone: break;
  }
  // A byte no key sequence has: what came before it is one key, and the byte is
  // taken afresh.
  EndSequence(keys);
  CharacterByte(byte, keys);
}

void KeyDecoder::AfterEsc(std::uint8_t byte, std::string& keys) {
  if (byte == '[') {
    escape_ = Escape::kCsiFirst;
  } else if (byte == 'O') {
    escape_ = Escape::kSs3;
  } else if (byte == ']') {
    escape_ = Escape::kOsc;
  } else if (OpensString(byte)) {
    escape_ = Escape::kString;
  } else if (byte == kEsc) {
    keys += kEscapeKey;  // Esc twice: the first one is a key of its own
  } else {
    // No sequence starts so: the Esc key, then the byte as a key of its own (Alt
    // with a key, or Esc and a key typed quickly).
    keys += kEscapeKey;
    escape_ = Escape::kNone;
    CharacterByte(byte, keys);
  }
}

// A string's payload is the terminal's, whatever its bytes: it ends only at ST
// (ESC \), or for an OSC at BEL as xterm sends it too.
void KeyDecoder::StringByte(std::uint8_t byte, std::string& keys) {
  if (escape_ == Escape::kStringEsc) {
    EndReport();
    // ESC and anything but '\' cannot be inside a string: it ended there, and the
    // ESC begins anew.
    if (byte != '\\') {
      escape_ = Escape::kEsc;
      AfterEsc(byte, keys);
    }
  } else if (byte == kEsc) {
    escape_ = Escape::kStringEsc;
  } else if (byte == kBel && escape_ == Escape::kOsc) {
    EndReport();
  }
}

void KeyDecoder::EndSequence(std::string& keys) {
  keys += kUnmappableKey;
  escape_ = Escape::kNone;
}

// A report is no key the person pressed: it gives none.
void KeyDecoder::EndReport() { escape_ = Escape::kNone; }

bool KeyDecoder::HoldsReport() const {
  return escape_ == Escape::kMouse || escape_ == Escape::kString || escape_ == Escape::kOsc ||
         escape_ == Escape::kStringEsc;
}

void KeyDecoder::CharacterByte(std::uint8_t byte, std::string& keys) {
  if (!pending_.empty()) {
    if (C1CsiEnds(byte, keys)) return;
    if (const std::size_t length = LengthWith(byte)) {
      pending_ += static_cast<char>(byte);
      pending_length_ = length;
      if (pending_.size() == pending_length_) Complete(keys);
      return;
    }
    pending_.clear();
    keys += kUnmappableKey;  // a character cut short
  }
  if (byte == kEsc || (byte == kC1Csi && SequenceLength(byte) == 0)) {
    escape_ = byte == kEsc ? Escape::kEsc : Escape::kCsiFirst;
    return;
  }
  const std::size_t length = SequenceLength(byte);
  if (length == 1 && byte < 0x80) {
    keys += static_cast<char>(byte);  // the same in every encoding here
  } else if (length == 0) {
    keys += kUnmappableKey;
  } else {
    pending_.assign(1, static_cast<char>(byte));
    pending_length_ = length;
    if (length == 1) Complete(keys);
  }
}

// The 8-bit CSI where it cannot be a character: C2 9B in UTF-8 (U+009B), or a 9B
// lead byte (Shift_JIS, GB18030) whose character breaks off. It starts a sequence
// as ESC [ does, and the bytes after it are the sequence's; true once so taken.
bool KeyDecoder::C1CsiEnds(std::uint8_t byte, std::string& keys) {
  const bool utf8_csi = encoding_ == TerminalEncoding::kUtf8 && pending_ == "\xC2" && byte == kC1Csi;
  const bool lead_csi = encoding_ != TerminalEncoding::kUtf8 && static_cast<std::uint8_t>(pending_[0]) == kC1Csi &&
                        LengthWith(byte) == 0;
  if (!utf8_csi && !lead_csi) return false;
  std::string rest = pending_.substr(1);
  if (lead_csi) rest += static_cast<char>(byte);
  pending_.clear();
  escape_ = Escape::kCsiFirst;
  Feed(rest, keys);
  return true;
}

// How many bytes a character starting with this byte has (GB18030: at least); 0
// if none can.
std::size_t KeyDecoder::SequenceLength(std::uint8_t first) const {
  if (first < 0x80) return 1;
  switch (encoding_) {
    case TerminalEncoding::kShiftJis:
      if (IsLeadByte(first)) return 2;
      return IsHalfWidthKana(first) ? 1 : 0;
    case TerminalEncoding::kEucJp:
      if (first == 0x8E) return 2;
      if (first == 0x8F) return 3;
      return IsEucJpByte(first) ? 2 : 0;
    case TerminalEncoding::kGb18030: return IsGbLead(first) ? 2 : 0;
    case TerminalEncoding::kUtf8: return Utf8SequenceLength(first);
  }
  return 0;
}

// The length of the pending character if this byte continues it; 0 if it does not.
std::size_t KeyDecoder::LengthWith(std::uint8_t byte) const {
  bool continues = false;
  switch (encoding_) {
    case TerminalEncoding::kShiftJis: continues = IsTrailByte(byte); break;
    case TerminalEncoding::kEucJp: continues = IsEucJpByte(byte); break;
    case TerminalEncoding::kUtf8: continues = IsUtf8Continuation(byte); break;
    case TerminalEncoding::kGb18030:
      // Four bytes when the second is a digit: lead, digit, lead, digit.
      if (pending_.size() == 1 && IsDigit(byte)) return 4;
      if (pending_.size() == 1) continues = byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
      if (pending_.size() == 2) continues = IsGbLead(byte);
      if (pending_.size() == 3) continues = IsDigit(byte);
      break;
  }
  return continues ? pending_length_ : 0;
}

// A full-width character's second key is the unmappable one: a trail byte can be
// an ASCII letter (Ｂ is 82 61, "a"), and no byte of the character may select.
void KeyDecoder::Complete(std::string& keys) {
  if (!to_sjis_) to_sjis_.emplace("CP932", IconvName(encoding_));
  if (to_sjis_->Convert(pending_, scratch_) && !scratch_.empty()) {
    keys += scratch_[0];
    if (scratch_.size() > 1) keys += kUnmappableKey;
  } else {
    keys += kUnmappableKey;
  }
  pending_.clear();
}

void KeyDecoder::Timeout(std::string& keys) {
  if (escape_ != Escape::kNone && ++silent_waits_ >= kSilentWaitsToEnd) EndHeld(keys);
}

void KeyDecoder::EndHeld(std::string& keys) {
  if (escape_ == Escape::kNone) return;
  if (escape_ == Escape::kEsc) {
    keys += kEscapeKey;  // a lone Esc
  } else if (!HoldsReport()) {
    keys += kUnmappableKey;  // a sequence that never ended (a report's rest gives none)
  }
  escape_ = Escape::kNone;
  silent_waits_ = 0;
}

void KeyDecoder::Finish(std::string& keys) {
  EndHeld(keys);
  if (!pending_.empty()) keys += kUnmappableKey;
  pending_.clear();
}

void KeyDecoder::Drop() {
  escape_ = Escape::kNone;
  silent_waits_ = 0;
  pending_.clear();
}

}  // namespace terminal
