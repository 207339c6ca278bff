// Turns the bytes a terminal sends for typed keys into Shift_JIS key bytes, one
// byte per key as the screens expect: a full-width digit becomes two keys. The
// escape sequence of an arrow, function or editing key is one key that no screen
// accepts; ESC followed by anything else is the Esc key and then that key. Pure:
// bytes in, keys out;
// the caller says when the time for an unfinished sequence is up.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/charset_converter.h"
#include "terminal/terminal_encoding.h"

namespace terminal {

// Stands for a typed character that has no Shift_JIS form, and for a key that
// sends an escape sequence; no screen accepts it.
inline constexpr char kUnmappableKey = '?';
inline constexpr char kEscapeKey = '\x1b';

// How long the rest of an escape sequence may take to follow its ESC (and each
// byte the one before). A terminal writes a key's sequence at once; this only
// covers a sequence split on its way (ssh, a bridge), while a lone Esc is still
// answered at once to the eye. Vim's defaults.vim waits as long for key codes.
inline constexpr std::chrono::milliseconds kEscapeSequenceWait{100};

class KeyDecoder {
 public:
  explicit KeyDecoder(TerminalEncoding encoding);

  // Appends the keys of these terminal bytes; a character or an escape sequence
  // cut off at the end is held until the next call.
  void Feed(std::string_view bytes, std::string& keys);
  // Whether an ESC, or an escape sequence it began, is held: then the caller waits
  // kEscapeSequenceWait for more bytes and calls Timeout if none come.
  bool HoldsEscapePrefix() const { return escape_ != Escape::kNone; }
  // Nothing followed in time: a held ESC is the Esc key, an unfinished sequence
  // one unmappable key.
  void Timeout(std::string& keys);
  // End of input: what is held becomes a key as on Timeout; a cut-off character
  // one unmappable key.
  void Finish(std::string& keys);

 private:
  // Where in an escape sequence the decoder stands.
  enum class Escape {
    kNone,
    kEsc,        // ESC
    kCsiFirst,   // ESC [
    kCsi,        // ESC [ and parameters or intermediates
    kSs3,        // ESC O, maybe with parameters
    kLastByte,   // ESC [ [: one letter follows (the Linux console's F1-F5)
  };

  void EscapeByte(std::uint8_t byte, std::string& keys);
  void EndSequence(std::string& keys);
  void CharacterByte(std::uint8_t byte, std::string& keys);
  std::size_t SequenceLength(std::uint8_t first) const;
  bool IsContinuation(std::uint8_t byte) const;
  void Complete(std::string& keys);

  TerminalEncoding encoding_;
  CharsetConverter to_sjis_;
  Escape escape_ = Escape::kNone;
  std::string pending_;  // an incomplete multi-byte character
  std::size_t pending_length_ = 0;
  std::string scratch_;
};

}  // namespace terminal
