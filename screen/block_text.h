// Joins the lines of a text block with CR LF, as the screens write whole blocks.
#pragma once

#include <string>
#include <string_view>

namespace screen {

enum class BlockEnd { kLineBreak, kUnterminated };

template <typename Lines>
std::string JoinLines(const Lines& lines, BlockEnd end) {
  std::string block;
  for (std::string_view line : lines) {
    block += line;
    block += "\r\n";
  }
  if (end == BlockEnd::kUnterminated && !block.empty()) block.resize(block.size() - 2);
  return block;
}

}  // namespace screen
