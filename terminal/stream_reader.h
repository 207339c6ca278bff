// The one reading of the screens' stream: Shift_JIS text, the controls that reach
// the screen and escape sequences, handed to a StreamSink (the screen model). Nothing
// else in the adapter parses the stream.
//
// - A double-byte character is one code (lead << 8 | trail), however the writes cut
//   it; a lead byte with no trail after it, and a byte that is no character, read as "?".
// - Only BEL, CR and LF pass as controls; the other C0 controls are dropped, so an
//   echoed key can only ever show as a printable character or a carriage return.
// - A sequence is cut by the ECMA-48 shapes of escape_shape.h; one that fits no
//   shape is dropped and its last byte read afresh.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/escape_shape.h"

namespace terminal {

class StreamSink {
 public:
  // Characters written one after another: half-width ones as their byte,
  // double-byte ones as lead << 8 | trail.
  virtual void Characters(std::span<const std::uint16_t> codes) = 0;
  // BEL, CR or LF.
  virtual void Control(std::uint8_t byte) = 0;
  // A whole escape sequence, ESC through its final byte.
  virtual void Sequence(std::string_view sequence) = 0;

 protected:
  ~StreamSink() = default;
};

class StreamReader {
 public:
  // Bytes the screens write.
  void Read(std::string_view bytes, StreamSink& sink);
  // The echo of one typed key: a printable character, a half-width kana, a
  // double-byte character over two keys, or Enter as CR; nothing else shows.
  void ReadEcho(std::uint8_t key, StreamSink& sink);
  // The end of the stream: a lone lead byte reads as "?", a cut-off sequence is dropped.
  void Finish(StreamSink& sink);

 private:
  void Ground(std::uint8_t byte, StreamSink& sink);
  void EscapeByte(std::uint8_t byte, StreamSink& sink);
  void Character(std::uint16_t code) { characters_.push_back(code); }
  // The characters read so far go to the sink, before whatever is not one.
  void GiveCharacters(StreamSink& sink);
  // Joins a held lead byte with this byte when it is a trail byte; the lead is
  // let go either way.
  bool JoinHeldLead(std::uint8_t& held, std::uint8_t byte);
  void DropHeldLead();

  // An escape sequence still being collected; no sequence is longer than kLongestSequence.
  class Collected {
   public:
    bool empty() const { return length_ == 0; }
    void clear() { length_ = 0; }
    void push_back(char c) { bytes_[length_++] = c; }
    std::string_view view() const { return {bytes_.data(), length_}; }

   private:
    std::array<char, kLongestSequence> bytes_;
    std::size_t length_ = 0;
  };

  std::vector<std::uint16_t> characters_;  // read, not yet given
  Collected escape_;
  std::uint8_t lead_ = 0;                  // a lead byte waiting for its trail byte
  std::uint8_t echo_lead_ = 0;             // the same for echoed keys
};

}  // namespace terminal
