// Numbers as the terminal reads them, in sequences and in the adapter's own texts.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace terminal {

// Onto a std::string or a ByteBuffer.
template <class Out>
void AppendNumber(Out& out, int value) {
  if (value >= 0 && value < 100) {  // a row or a column: no call for it
    if (value >= 10) out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
    return;
  }
  char digits[12];  // any int, with its sign
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // Bounded by the array as well: the compiler cannot see that to_chars stays in it.
  out += std::string_view(digits, std::min(static_cast<std::size_t>(end - digits), sizeof digits));
}

}  // namespace terminal
