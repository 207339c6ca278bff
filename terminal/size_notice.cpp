#include "terminal/size_notice.h"

#include <string>

namespace terminal {

std::string SizeNoticeStream(const std::array<std::string_view, kSizeNoticePieces>& text, TerminalSize now) {
  enum Piece { kTooSmall, kNeeded, kNow, kColumns, kRowsWord, kOrMore, kComesBack };
  const auto size_line = [&text](std::string& out, std::string_view label, TerminalSize size) {
    out += label;
    out += std::to_string(size.cols);
    out += text[kColumns];
    out += std::to_string(size.rows);
    out += text[kRowsWord];
  };
  std::string out = "\x1b[0m\x1b[2J";
  out += text[kTooSmall];
  out += "\r\n";
  size_line(out, text[kNeeded], kSizeNeeded);
  out += text[kOrMore];
  out += "\r\n";
  size_line(out, text[kNow], now);
  out += "\r\n";
  out += text[kComesBack];
  return out;
}

}  // namespace terminal
