#include "terminal/key_decoder.h"

#include "terminal/shift_jis_bytes.h"
#include "terminal/utf8.h"

namespace terminal {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

// The byte classes of a control sequence (ECMA-48).
constexpr bool IsParameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
constexpr bool IsIntermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }
constexpr bool IsFinal(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// rxvt ends its shifted editing keys with '$' (ESC [ 3 $ for Shift+Delete).
constexpr bool EndsCsiKey(std::uint8_t b) { return IsFinal(b) || b == '$'; }

}  // namespace

KeyDecoder::KeyDecoder(TerminalEncoding encoding) : encoding_(encoding), to_sjis_("CP932", IconvName(encoding)) {}

void KeyDecoder::Feed(std::string_view bytes, std::string& keys) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (escape_ != Escape::kNone) {
      EscapeByte(byte, keys);
    } else {
      CharacterByte(byte, keys);
    }
  }
}

void KeyDecoder::EscapeByte(std::uint8_t byte, std::string& keys) {
  switch (escape_) {
    case Escape::kEsc:
      if (byte == '[') {
        escape_ = Escape::kCsiFirst;
      } else if (byte == 'O') {
        escape_ = Escape::kSs3;
      } else if (byte == kEsc) {
        keys += kEscapeKey;  // Esc twice: the first one is a key of its own
      } else {
        // No key sequence starts so: the Esc key, then the byte as a key of its own
        // (Alt with a key, or Esc and a key typed quickly).
        keys += kEscapeKey;
        escape_ = Escape::kNone;
        CharacterByte(byte, keys);
      }
      return;
    case Escape::kCsiFirst:
      if (byte == '[') {
        escape_ = Escape::kLastByte;
        return;
      }
      [[fallthrough]];
    case Escape::kCsi:
      if (EndsCsiKey(byte)) return EndSequence(keys);
      if (IsParameter(byte) || IsIntermediate(byte)) {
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
    case Escape::kNone:
      break;
  }
  // A byte no key sequence has: what came before it is one key, and the byte is
  // taken afresh.
  EndSequence(keys);
  CharacterByte(byte, keys);
}

void KeyDecoder::EndSequence(std::string& keys) {
  keys += kUnmappableKey;
  escape_ = Escape::kNone;
}

void KeyDecoder::CharacterByte(std::uint8_t byte, std::string& keys) {
  if (!pending_.empty()) {
    if (IsContinuation(byte)) {
      pending_ += static_cast<char>(byte);
      if (pending_.size() == pending_length_) Complete(keys);
      return;
    }
    pending_.clear();
    keys += kUnmappableKey;  // a character cut short
  }
  if (byte == kEsc) {
    escape_ = Escape::kEsc;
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

// How many bytes a character starting with this byte has; 0 if none can.
std::size_t KeyDecoder::SequenceLength(std::uint8_t first) const {
  if (first < 0x80) return 1;
  switch (encoding_) {
    case TerminalEncoding::kShiftJis:
      if (IsLeadByte(first)) return 2;
      return IsHalfWidthKana(first) ? 1 : 0;
    case TerminalEncoding::kEucJp:
      if (first == 0x8E) return 2;
      if (first == 0x8F) return 3;
      return first >= 0xA1 && first <= 0xFE ? 2 : 0;
    case TerminalEncoding::kUtf8: return Utf8SequenceLength(first);
  }
  return 0;
}

bool KeyDecoder::IsContinuation(std::uint8_t byte) const {
  switch (encoding_) {
    case TerminalEncoding::kShiftJis: return IsTrailByte(byte);
    case TerminalEncoding::kEucJp: return byte >= 0xA1 && byte <= 0xFE;
    case TerminalEncoding::kUtf8: return IsUtf8Continuation(byte);
  }
  return false;
}

void KeyDecoder::Complete(std::string& keys) {
  if (to_sjis_.Convert(pending_, scratch_) && !scratch_.empty()) {
    keys += scratch_;
  } else {
    keys += kUnmappableKey;
  }
  pending_.clear();
}

void KeyDecoder::Timeout(std::string& keys) {
  if (escape_ == Escape::kEsc) {
    keys += kEscapeKey;  // a lone Esc
  } else if (escape_ != Escape::kNone) {
    keys += kUnmappableKey;  // a sequence that never ended
  }
  escape_ = Escape::kNone;
}

void KeyDecoder::Finish(std::string& keys) {
  Timeout(keys);
  if (!pending_.empty()) keys += kUnmappableKey;
  pending_.clear();
}

}  // namespace terminal
