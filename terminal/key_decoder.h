// Turns the bytes a terminal sends for typed keys into Shift_JIS key bytes, one
// byte per key as the screens expect: a full-width digit becomes two keys, an
// arrow key its several bytes. Pure: bytes in, keys out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/iconv_converter.h"
#include "terminal/terminal_encoding.h"

namespace terminal {

// Stands for a typed character that has no Shift_JIS form; no screen accepts it.
inline constexpr char kUnmappableKey = '?';

class KeyDecoder {
 public:
  explicit KeyDecoder(TerminalEncoding encoding);

  // Appends the keys of these terminal bytes; a character cut off at the end is
  // held until the next call.
  void Feed(std::string_view bytes, std::string& keys);
  // End of input: a held, cut-off character becomes one unmappable key.
  void Finish(std::string& keys);

 private:
  std::size_t SequenceLength(std::uint8_t first) const;
  bool IsContinuation(std::uint8_t byte) const;
  void Complete(std::string& keys);

  TerminalEncoding encoding_;
  IconvConverter to_sjis_;
  std::string pending_;  // an incomplete multi-byte character
  std::size_t pending_length_ = 0;
  std::string scratch_;
};

}  // namespace terminal
