#include "terminal/stream_reader.h"

#include <array>

#include "terminal/escape_shape.h"
#include "terminal/shift_jis_bytes.h"

namespace terminal {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint16_t kNoCharacter = '?';

constexpr bool IsPrintableAscii(char c) { return c >= 0x20 && c < 0x7F; }

// What a byte can be in a run of text: one character, the lead of a pair, or
// neither (a control, ESC, a byte that is no character).
enum RunClass : std::uint8_t { kEndsRun, kSingle, kLead };
constexpr std::array<RunClass, 256> kRunClass = [] {
  std::array<RunClass, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    classes[b] = IsPrintableAscii(static_cast<char>(b)) || IsHalfWidthKana(byte) ? kSingle
                 : IsLeadByte(byte)                                               ? kLead
                                                                                  : kEndsRun;
  }
  return classes;
}();
// Trail bytes by table: a run's loop looks one up for every pair.
constexpr std::array<bool, 256> kTrail = [] {
  std::array<bool, 256> trail{};
  for (int b = 0; b < 256; ++b) trail[b] = IsTrailByte(static_cast<std::uint8_t>(b));
  return trail;
}();
bool IsControl(std::uint8_t b) { return b < 0x20 || b == 0x7F; }
bool PassesControl(std::uint8_t b) { return b == 7 || b == '\r' || b == '\n'; }

void Give(TokenSink& sink, StreamToken::Kind kind, std::uint16_t code, std::string_view bytes = {}) {
  sink.Take(StreamToken{kind, code, bytes});
}

void GiveCharacter(TokenSink& sink, std::uint16_t code) { Give(sink, StreamToken::Kind::kCharacter, code); }

}  // namespace

void StreamReader::Read(std::string_view bytes, TokenSink& sink) {
  if (!bytes.empty()) echo_lead_ = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    if (escape_.empty() && lead_ == 0) {
      i += ReadWhole(bytes.substr(i), sink);
      if (i == bytes.size()) return;
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i++]);
    if (!escape_.empty()) {
      EscapeByte(byte, sink);
    } else {
      Ground(byte, sink);
    }
  }
}

// Nothing is held here, and nothing comes to be held: the loop keeps to locals.
std::size_t StreamReader::ReadWhole(std::string_view bytes, TokenSink& sink) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Text comes in runs of whole characters: one token for each.
    if (kRunClass[static_cast<std::uint8_t>(bytes[i])] != kEndsRun) {
      const std::size_t run = ReadRun(bytes.substr(i), sink);
      if (run == 0) return i;
      i += run;
      continue;
    }
    // A whole escape sequence within this write: one token, without collecting it.
    const std::size_t length = CompleteSequenceLength(bytes.substr(i));
    if (length == 0) return i;
    Give(sink, StreamToken::Kind::kSequence, 0, bytes.substr(i, length));
    i += length;
  }
  return i;
}

std::size_t StreamReader::ReadRun(std::string_view text, TokenSink& sink) {
  if (run_room_ < text.size()) {  // at most one code per byte
    run_ = std::make_unique<std::uint16_t[]>(text.size());
    run_room_ = text.size();
  }
  std::uint16_t* const first = run_.get();
  std::uint16_t* code = first;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    const RunClass what = kRunClass[byte];
    if (what == kSingle) {
      *code++ = byte;
      ++at;
    } else if (what == kLead && at + 1 < text.size() && kTrail[static_cast<std::uint8_t>(text[at + 1])]) {
      *code++ = static_cast<std::uint16_t>(byte << 8 | static_cast<std::uint8_t>(text[at + 1]));
      at += 2;
    } else {
      break;
    }
  }
  const std::span<const std::uint16_t> codes(first, static_cast<std::size_t>(code - first));
  if (codes.size() == 1) {
    GiveCharacter(sink, codes[0]);  // a frame's side piece, between its moves: no run to set up for it
  } else if (at != 0) {
    sink.Take(StreamToken{StreamToken::Kind::kText, 0, text.substr(0, at), codes});
  }
  return at;
}

bool StreamReader::JoinHeldLead(std::uint8_t& held, std::uint8_t byte, TokenSink& sink) {
  const std::uint8_t lead = held;
  held = 0;
  if (lead == 0 || !IsTrailByte(byte)) return false;
  GiveCharacter(sink, static_cast<std::uint16_t>(lead << 8 | byte));
  return true;
}

void StreamReader::DropHeldLead(TokenSink& sink) {
  if (lead_ == 0) return;
  lead_ = 0;
  GiveCharacter(sink, kNoCharacter);  // its trail did not come before an echoed key or the end: "?"
}

void StreamReader::Ground(std::uint8_t byte, TokenSink& sink) {
  if (lead_ != 0) {
    if (JoinHeldLead(lead_, byte, sink)) return;
    GiveCharacter(sink, kNoCharacter);  // no trail byte after the lead: "?", and this byte is read on its own
  }
  if (byte == kEsc) {
    escape_.assign(1, static_cast<char>(byte));
  } else if (IsControl(byte)) {
    if (PassesControl(byte)) Give(sink, StreamToken::Kind::kControl, byte);
  } else if (byte < 0x80 || IsHalfWidthKana(byte)) {
    GiveCharacter(sink, byte);
  } else if (IsLeadByte(byte)) {
    lead_ = byte;
  } else {
    GiveCharacter(sink, kNoCharacter);
  }
}

void StreamReader::EscapeByte(std::uint8_t byte, TokenSink& sink) {
  const EscapeStep step = NextEscapeStep(escape_, byte);
  if (step == EscapeStep::kAbandon) {
    escape_.clear();  // not a sequence after all: drop what was collected
    Ground(byte, sink);
    return;
  }
  escape_ += static_cast<char>(byte);
  if (step == EscapeStep::kComplete) {
    Give(sink, StreamToken::Kind::kSequence, 0, escape_);
    escape_.clear();  // keeps its buffer for the next sequence
  }
}

void StreamReader::ReadEcho(std::uint8_t key, TokenSink& sink) {
  escape_.clear();  // a typed key never continues a sequence
  DropHeldLead(sink);
  if (JoinHeldLead(echo_lead_, key, sink)) return;
  if (key == '\r') {
    Give(sink, StreamToken::Kind::kControl, key);
  } else if ((key >= 0x20 && key < 0x7F) || IsHalfWidthKana(key)) {
    GiveCharacter(sink, key);
  } else if (IsLeadByte(key)) {
    echo_lead_ = key;
  }
}

void StreamReader::Finish(TokenSink& sink) {
  DropHeldLead(sink);
  echo_lead_ = 0;
  escape_.clear();
}

}  // namespace terminal
