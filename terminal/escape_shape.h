// How the stream reader cuts the screens' stream into escape sequences: ECMA-48
// shapes, ESC [ params intermediates final (CSI) or ESC intermediates final.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace terminal {

// A sequence this long is no sequence; what was collected is dropped.
inline constexpr std::size_t kLongestSequence = 32;

enum class EscapeStep {
  kAbandon,   // the byte fits no sequence here: drop what was collected, read it afresh
  kContinue,  // the byte belongs to the sequence, which goes on
  kComplete,  // the byte is the final one: the sequence is whole
};

// What byte does to collected, a sequence begun with ESC and not yet complete.
constexpr EscapeStep NextEscapeStep(std::string_view collected, std::uint8_t byte) {
  if (collected.size() >= kLongestSequence) return EscapeStep::kAbandon;
  const bool is_csi = collected.size() >= 2 && collected[1] == '[';
  // Intermediates can only stand at the end of what was collected: a parameter
  // after one ends the attempt.
  const auto last = static_cast<std::uint8_t>(collected.back());
  const bool has_intermediate = collected.size() > (is_csi ? 2u : 1u) && last >= 0x20 && last <= 0x2F;
  if (collected.size() == 1 && byte == '[') return EscapeStep::kContinue;
  if (byte >= 0x20 && byte <= 0x2F) return EscapeStep::kContinue;
  if (is_csi && byte >= 0x30 && byte <= 0x3F && !has_intermediate) return EscapeStep::kContinue;
  const bool is_final = is_csi ? (byte >= 0x40 && byte <= 0x7E) : (byte >= 0x30 && byte <= 0x7E);
  return is_final ? EscapeStep::kComplete : EscapeStep::kAbandon;
}

// The length of the whole escape sequence at the start of text, or 0 when none
// stands there in full (cut off by the end of text, or no sequence after all).
constexpr std::size_t CompleteSequenceLength(std::string_view text) {
  if (text.empty() || text[0] != '\x1b') return 0;
  // The common shape at once: ESC [, parameters, a final byte.
  if (text.size() >= 3 && text[1] == '[') {
    std::size_t at = 2;
    while (at < text.size() && at < kLongestSequence && text[at] >= 0x30 && text[at] <= 0x3F) ++at;
    if (at < text.size() && at < kLongestSequence && text[at] >= 0x40 && text[at] <= 0x7E) return at + 1;
  }
  for (std::size_t length = 1; length < text.size(); ++length) {
    switch (NextEscapeStep(text.substr(0, length), static_cast<std::uint8_t>(text[length]))) {
      case EscapeStep::kAbandon: return 0;
      case EscapeStep::kComplete: return length + 1;
      case EscapeStep::kContinue: break;
    }
  }
  return 0;
}

}  // namespace terminal
