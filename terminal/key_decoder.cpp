#include "terminal/key_decoder.h"

#include "terminal/shift_jis_bytes.h"
#include "terminal/utf8.h"

namespace terminal {

KeyDecoder::KeyDecoder(TerminalEncoding encoding) : encoding_(encoding), to_sjis_("CP932", IconvName(encoding)) {}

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

void KeyDecoder::Feed(std::string_view bytes, std::string& keys) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (!pending_.empty()) {
      if (IsContinuation(byte)) {
        pending_ += c;
        if (pending_.size() == pending_length_) Complete(keys);
        continue;
      }
      pending_.clear();
      keys += kUnmappableKey;  // a character cut short
    }
    const std::size_t length = SequenceLength(byte);
    if (length == 1) {
      if (byte < 0x80) {
        keys += c;  // ASCII and control bytes are the same in every encoding here
      } else {
        pending_.assign(1, c);
        pending_length_ = 1;
        Complete(keys);
      }
    } else if (length == 0) {
      keys += kUnmappableKey;
    } else {
      pending_.assign(1, c);
      pending_length_ = length;
    }
  }
}

void KeyDecoder::Complete(std::string& keys) {
  if (to_sjis_.Convert(pending_, scratch_) && !scratch_.empty()) {
    keys += scratch_;
  } else {
    keys += kUnmappableKey;
  }
  pending_.clear();
}

void KeyDecoder::Finish(std::string& keys) {
  if (!pending_.empty()) keys += kUnmappableKey;
  pending_.clear();
}

}  // namespace terminal
