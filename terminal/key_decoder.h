// Turns the bytes a terminal sends for typed keys into Shift_JIS key bytes, one
// byte per key as the screens expect: a full-width character is two keys. The
// escape sequence of an arrow, function or editing key is one key that no screen
// accepts; a report or reply of the terminal (focus in or out, a mouse report, a
// device attributes reply, an OSC, DCS, APC, PM or SOS string) is no key at all.
// ESC followed by anything else is the Esc key and then that key; the 8-bit CSI
// starts a sequence as ESC [ does. Pure: bytes in, keys out; the caller says when
// time passes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/charset_converter.h"
#include "terminal/terminal_encoding.h"

namespace terminal {

// Stands for a typed character that has no Shift_JIS form, for the second byte of
// a full-width character, and for a key that sends an escape sequence; no screen
// accepts it, and its echo is one "?".
inline constexpr char kUnmappableKey = '?';
inline constexpr char kEscapeKey = '\x1b';

// How long the caller waits for the next byte of a held escape sequence before it
// calls Timeout; a terminal writes a key's sequence at once.
inline constexpr std::chrono::milliseconds kEscapeSequenceWait{100};
// How many waits in a row without a byte end a held sequence: 400 ms, so a lone Esc
// is answered after 400 ms. A sequence split on its way (ssh over a slow link, a
// TCP segment held back by a delayed acknowledgement of up to 200 ms) goes on
// arriving within that time, and its rest must not become keys; tmux waits 500 ms
// for the same reason.
inline constexpr int kSilentWaitsToEnd = 4;

class KeyDecoder {
 public:
  explicit KeyDecoder(TerminalEncoding encoding);

  // Appends the keys of these terminal bytes; a character or an escape sequence
  // cut off at the end is held until the next call.
  void Feed(std::string_view bytes, std::string& keys);
  // Whether an ESC, or an escape sequence it began, is held: then the caller waits
  // kEscapeSequenceWait for more bytes and calls Timeout if none come.
  bool HoldsEscapePrefix() const { return escape_ != Escape::kNone; }
  // kEscapeSequenceWait passed without a byte. After kSilentWaitsToEnd of them in
  // a row a held ESC is the Esc key, an unfinished sequence one unmappable key.
  void Timeout(std::string& keys);
  // End of input: what is held becomes a key at once; a cut-off character one
  // unmappable key.
  void Finish(std::string& keys);
  // Forgets what is held, the start of a character or of a sequence, so that none
  // of it becomes a key.
  void Drop();

 private:
  // Where in an escape sequence the decoder stands.
  enum class Escape {
    kNone,
    kEsc,        // ESC
    kCsiFirst,   // ESC [
    kCsi,        // ESC [ and parameters or intermediates
    kSs3,        // ESC O, maybe with parameters
    kLastByte,   // ESC [ [: one letter follows (the Linux console's F1-F5)
    kMouse,      // ESC [ M: an X10 mouse report, three raw bytes follow
    kString,     // ESC P, _, ^ or X: a DCS, APC, PM or SOS string up to ST
    kOsc,        // ESC ]: an OSC string up to BEL or ST
    kStringEsc,  // ESC inside a string: '\' completes ST
  };

  void EscapeByte(std::uint8_t byte, std::string& keys);
  void AfterEsc(std::uint8_t byte, std::string& keys);
  void StringByte(std::uint8_t byte, std::string& keys);
  void EndSequence(std::string& keys);
  void EndReport();
  bool HoldsReport() const;
  bool C1CsiEnds(std::uint8_t byte, std::string& keys);
  void EndHeld(std::string& keys);
  void CharacterByte(std::uint8_t byte, std::string& keys);
  std::size_t SequenceLength(std::uint8_t first) const;
  std::size_t LengthWith(std::uint8_t byte) const;
  void Complete(std::string& keys);

  TerminalEncoding encoding_;
  std::optional<CharsetConverter> to_sjis_;  // opened at the first character beyond ASCII
  Escape escape_ = Escape::kNone;
  int mouse_bytes_left_ = 0;
  std::uint8_t csi_marker_ = 0;  // a CSI's private marker (< = > ?), 0 for none
  bool csi_params_ = false;      // ... and whether parameters followed it
  int silent_waits_ = 0;  // waits in a row that brought no byte
  std::string pending_;   // an incomplete multi-byte character
  std::size_t pending_length_ = 0;
  std::string scratch_;
};

}  // namespace terminal
