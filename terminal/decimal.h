// Numbers as the terminal reads them, in sequences and in the adapter's own texts.
#pragma once

#include <charconv>
#include <string>

namespace terminal {

inline void AppendNumber(std::string& out, int value) {
  char digits[12];  // any int, with its sign
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace terminal
