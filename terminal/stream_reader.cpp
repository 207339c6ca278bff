#include "terminal/stream_reader.h"

#include "terminal/shift_jis_bytes.h"

namespace terminal {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint16_t kNoCharacter = '?';

bool IsControl(std::uint8_t b) { return b < 0x20 || b == 0x7F; }
bool PassesControl(std::uint8_t b) { return b == 7 || b == '\r' || b == '\n'; }
bool IsSingleCharacter(std::uint8_t b) { return (b >= 0x20 && b < 0x7F) || IsHalfWidthKana(b); }

}  // namespace

void StreamReader::Read(std::string_view bytes, StreamSink& sink) {
  if (!bytes.empty()) echo_lead_ = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (escape_.empty()) {
      Ground(byte, sink);
    } else {
      EscapeByte(byte, sink);
    }
  }
  GiveCharacters(sink);
}

void StreamReader::GiveCharacters(StreamSink& sink) {
  if (characters_.empty()) return;
  sink.Characters(characters_);
  characters_.clear();
}

bool StreamReader::JoinHeldLead(std::uint8_t& held, std::uint8_t byte) {
  const std::uint8_t lead = held;
  held = 0;
  if (lead == 0 || !IsTrailByte(byte)) return false;
  Character(static_cast<std::uint16_t>(lead << 8 | byte));
  return true;
}

// Its trail did not come before an echoed key or the end: "?".
void StreamReader::DropHeldLead() {
  if (lead_ == 0) return;
  lead_ = 0;
  Character(kNoCharacter);
}

void StreamReader::Ground(std::uint8_t byte, StreamSink& sink) {
  if (lead_ != 0) {
    if (JoinHeldLead(lead_, byte)) return;
    Character(kNoCharacter);  // no trail byte after the lead: "?", and this byte is read on its own
  }
  if (IsSingleCharacter(byte)) {
    Character(byte);
  } else if (IsLeadByte(byte)) {
    lead_ = byte;
  } else if (byte == kEsc) {
    GiveCharacters(sink);
    escape_.clear();
    escape_.push_back(static_cast<char>(byte));
  } else if (IsControl(byte)) {
    if (!PassesControl(byte)) return;
    GiveCharacters(sink);
    sink.Control(byte);
  } else {
    Character(kNoCharacter);
  }
}

void StreamReader::EscapeByte(std::uint8_t byte, StreamSink& sink) {
  const EscapeStep step = NextEscapeStep(escape_.view(), byte);
  if (step == EscapeStep::kAbandon) {
    escape_.clear();  // not a sequence after all: drop what was collected
    Ground(byte, sink);
    return;
  }
  escape_.push_back(static_cast<char>(byte));
  if (step == EscapeStep::kComplete) {
    sink.Sequence(escape_.view());
    escape_.clear();
  }
}

void StreamReader::ReadEcho(std::uint8_t key, StreamSink& sink) {
  escape_.clear();  // a typed key never continues a sequence
  DropHeldLead();
  if (JoinHeldLead(echo_lead_, key)) {
  } else if (key == '\r') {
    GiveCharacters(sink);
    sink.Control(key);
  } else if (IsSingleCharacter(key)) {
    Character(key);
  } else if (IsLeadByte(key)) {
    echo_lead_ = key;
  }
  GiveCharacters(sink);
}

void StreamReader::Finish(StreamSink& sink) {
  DropHeldLead();
  GiveCharacters(sink);
  echo_lead_ = 0;
  escape_.clear();
}

}  // namespace terminal
