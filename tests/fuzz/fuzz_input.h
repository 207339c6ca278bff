// How a fuzz input is read: a header byte, split lengths, then the bytes proper.
//
//   byte 0, bits 0-3: how many split lengths follow (0..15)
//   byte 0, bits 4-5: the terminal's encoding (0 and 3 UTF-8, 1 Shift_JIS, 2 EUC-JP)
//   byte 0, bits 6-7: free for the target's own use
//   then one byte per split length: the next call gets that many bytes (0 is an
//   empty call); what is left after the last length goes in one more call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "terminal/terminal_encoding.h"

namespace fuzz {

struct FuzzInput {
  terminal::TerminalEncoding encoding = terminal::TerminalEncoding::kUtf8;
  std::uint8_t flags = 0;               // bits 6-7 of the header, shifted down
  std::string_view bytes;               // everything after the header
  std::vector<std::string_view> calls;  // bytes, cut as the split lengths say
};

inline FuzzInput ReadFuzzInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input;
  if (size == 0) return input;
  const std::uint8_t header = data[0];
  const std::size_t splits = header & 0x0F;
  using terminal::TerminalEncoding;
  constexpr TerminalEncoding kEncodings[] = {TerminalEncoding::kUtf8, TerminalEncoding::kShiftJis,
                                             TerminalEncoding::kEucJp, TerminalEncoding::kUtf8};
  input.encoding = kEncodings[(header >> 4) & 3];
  input.flags = static_cast<std::uint8_t>(header >> 6);
  const std::size_t lengths_end = splits + 1 < size ? splits + 1 : size;
  input.bytes = std::string_view(reinterpret_cast<const char*>(data) + lengths_end, size - lengths_end);
  std::string_view rest = input.bytes;
  for (std::size_t i = 1; i < lengths_end; ++i) {
    const std::size_t length = data[i] < rest.size() ? data[i] : rest.size();
    input.calls.push_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  input.calls.push_back(rest);
  return input;
}

}  // namespace fuzz
