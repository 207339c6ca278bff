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

// A control sequence (ESC [ ...) in its parts: what stands between the bracket and the
// final byte, and the final byte; `csi` is false for any other escape sequence.
struct SequenceParts {
  bool csi = false;
  std::string_view params;
  char final_byte = 0;
};

constexpr SequenceParts PartsOf(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[1] != '[') return {};
  return {true, sequence.substr(2, sequence.size() - 3), sequence.back()};
}

}  // namespace terminal
