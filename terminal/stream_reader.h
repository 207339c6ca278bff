// The one reading of the screens' stream: Shift_JIS text, the controls that reach
// the screen and escape sequences, cut into tokens for the screen model and the
// terminal encoder alike. Nothing else in the adapter parses the stream.
//
// - A double-byte character is one token, however the writes cut it; a lead byte
//   with no trail after it, and a byte that is no character, read as "?".
// - Only BEL, CR and LF pass as controls; the other C0 controls are dropped, so an
//   echoed key can only ever show as a printable character or a carriage return.
// - A sequence is cut by the ECMA-48 shapes of escape_shape.h; one that fits no
//   shape is dropped and its last byte read afresh.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

struct StreamToken {
  enum class Kind : std::uint8_t {
    kText,       // a run of two or more characters: printable ASCII, half-width kana, double-byte codes
    kCharacter,  // one character alone: a half-width one or a double-byte code
    kControl,    // BEL, CR or LF
    kSequence,   // a whole escape sequence
  };
  Kind kind;
  std::uint16_t code = 0;  // kCharacter: one byte, or lead << 8 | trail; kControl: the byte
  std::string_view bytes;  // kText: the run's bytes; kSequence: ESC through the final byte
  std::span<const std::uint16_t> codes = {};  // kText: the run's characters, coded as `code`

  static int WidthOf(std::uint16_t c) { return c > 0xFF ? 2 : 1; }
  int width() const { return WidthOf(code); }
  // A control sequence (ESC [ ...): its final byte and the parameters before it.
  bool is_csi() const { return bytes.size() >= 3 && bytes[1] == '['; }
  char final_byte() const { return bytes.back(); }
  std::string_view params() const { return is_csi() ? bytes.substr(2, bytes.size() - 3) : std::string_view(); }
};

class TokenSink {
 public:
  virtual void Take(const StreamToken& token) = 0;

 protected:
  ~TokenSink() = default;
};

class StreamReader {
 public:
  // Bytes the screens write.
  void Read(std::string_view bytes, TokenSink& sink);
  // The echo of one typed key: a printable character, a half-width kana, a
  // double-byte character over two keys, or Enter as CR; nothing else shows.
  void ReadEcho(std::uint8_t key, TokenSink& sink);
  // The end of the stream: a lone lead byte reads as "?", a cut-off sequence is dropped.
  void Finish(TokenSink& sink);

 private:
  // The runs and whole sequences that start bytes, while nothing is held; their length.
  std::size_t ReadWhole(std::string_view bytes, TokenSink& sink);
  // The run of whole characters that starts text, as one token (a lone one as a
  // character); its length.
  std::size_t ReadRun(std::string_view text, TokenSink& sink);
  void Ground(std::uint8_t byte, TokenSink& sink);
  void EscapeByte(std::uint8_t byte, TokenSink& sink);
  // Joins a held lead byte with this byte when it is a trail byte; the lead is
  // let go either way.
  bool JoinHeldLead(std::uint8_t& held, std::uint8_t byte, TokenSink& sink);
  void DropHeldLead(TokenSink& sink);

  std::unique_ptr<std::uint16_t[]> run_;  // the codes of the run being given
  std::size_t run_room_ = 0;              // how many run_ holds
  std::string escape_;          // an escape sequence still being collected
  std::uint8_t lead_ = 0;       // a lead byte waiting for its trail byte
  std::uint8_t echo_lead_ = 0;  // the same for echoed keys
};

}  // namespace terminal
