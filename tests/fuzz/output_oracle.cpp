#include "output_oracle.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "terminal/utf8.h"
#include "terminal_bytes.h"

namespace fuzz {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kClear = "\x1b[2J";
constexpr std::string_view kHome = "\x1b[H";

constexpr std::string_view kNormalText = "\x1b[0;37;40m";  // the adapter's reset: light grey on black

bool IsSelection(std::string_view seq) {  // ESC [ digits and ; m
  return seq.size() >= 3 && seq[1] == '[' && seq.back() == 'm' &&
         seq.substr(2, seq.size() - 3).find_first_not_of("0123456789;") == std::string_view::npos;
}

// What a selection shows, as the old console reads it: each selection from the
// normal text, a reset drops what came before it, and codes it did not know
// change nothing. The adapter's own reset in front, "0;37;40", is that normal text.
std::string Canonical(std::string_view seq, bool from_adapter) {
  std::string_view params = seq.substr(2, seq.size() - 3);
  if (from_adapter) params.remove_prefix(std::min(params.size(), kNormalText.size() - 3));
  int foreground = -1, background = -1;
  bool bold = false, underline = false, blink = false, reverse = false;
  for (std::size_t at = 0; at <= params.size();) {
    const std::size_t end = std::min(params.find(';', at), params.size());
    int code = 0;  // empty, or too large to read: 0, as the terminal layer reads it
    std::from_chars(params.data() + at, params.data() + end, code);
    if (code == 0) {
      foreground = background = -1;
      bold = underline = blink = reverse = false;
    }
    bold = bold || code == 1;
    underline = underline || code == 4;
    blink = blink || code == 5;
    reverse = reverse || code == 7;
    if (code >= 30 && code <= 37) foreground = code;
    if (code >= 40 && code <= 47) background = code;
    at = end + 1;
  }
  return std::to_string(foreground) + "/" + std::to_string(background) + "/" + std::to_string(bold) +
         std::to_string(underline) + std::to_string(blink) + std::to_string(reverse);
}

// Walks the output once, matching every sequence that is not the adapter's own, and
// every BEL, CR and LF, to the stream in order: each part of the stream can account
// for one part of the output.
class TranslationCheck {
 public:
  TranslationCheck(std::string_view stream, std::string_view out, bool utf8)
      : stream_(stream), out_(out), utf8_(utf8) {}

  void Run() {
    for (std::size_t i = 0; i < out_.size();) i += Token(i);
  }

 private:
  std::size_t Token(std::size_t at) {
    const auto b = static_cast<unsigned char>(out_[at]);
    if (const std::size_t slot = SlotLength(out_, at, utf8_)) return slot;
    if (b == kEsc) return Sequence(at);
    if (b == 7 || b == '\r' || b == '\n') {
      if (!MatchInStream(out_.substr(at, 1))) FailAt("a BEL, CR or LF that was not in the stream", out_, at);
      return 1;
    }
    if (b < 0x20 || b == 0x7F) FailAt("a control byte that was not in a sequence", out_, at);
    if (!utf8_ || b < 0x80) return 1;  // legacy encodings: every byte of a character is >= 0x40
    const terminal::Utf8Char ch = terminal::DecodeUtf8(out_.substr(at));
    if (ch.length == 0) FailAt("invalid UTF-8", out_, at);
    if (IsControlCodePoint(ch.code_point)) FailAt("a C1 control character", out_, at);
    return ch.length;
  }

  std::size_t Sequence(std::size_t at) {
    const std::size_t length = EscapeSequenceLength(out_, at);
    if (length == 0) FailAt("a cut-off or shapeless escape sequence", out_, at);
    const std::string_view seq = out_.substr(at, length);
    const bool after_clear = at >= kClear.size() && out_.substr(at - kClear.size(), kClear.size()) == kClear;
    if (seq == kClear && out_.substr(at + length, kHome.size()) != kHome) FailAt("a clear without the home", out_, at);
    if (seq == kHome && after_clear) return length;  // the adapter's own home after a clear
    if (IsSelection(seq) && !seq.starts_with(kNormalText.substr(0, kNormalText.size() - 1))) {
      FailAt("a selection without light grey on black in front", out_, at);
    }
    // The adapter's own around a clear: black before it, the selection again after it.
    if (seq == kNormalText && out_.substr(at + length, kClear.size()) == kClear) return length;
    const bool after_home = at >= kClear.size() + kHome.size() &&
                            out_.substr(at - kClear.size() - kHome.size(), kClear.size() + kHome.size()) ==
                                std::string(kClear) + std::string(kHome);
    if (IsSelection(seq) && after_home) return length;
    if (!MatchInStream(seq)) FailAt("an escape sequence that was not in the stream", out_, at);
    return length;
  }

  // The stream form that gives this output sequence: itself, or for a selection,
  // the next selection of the stream with the same codes.
  bool MatchInStream(std::string_view seq) {
    if (IsSelection(seq)) return MatchSelection(seq);
    if (seq == kClear) return MatchWholeClear();
    const std::size_t found = Find(seq);
    if (found == std::string_view::npos) return false;
    next_ = found + seq.size();
    return true;
  }

  bool MatchSelection(std::string_view seq) {
    const std::string wanted = Canonical(seq, true);
    for (std::size_t at = Find("\x1b["); at != std::string_view::npos; at = stream_.find("\x1b[", at + 1)) {
      const std::size_t length = EscapeSequenceLength(stream_, at);
      const std::string_view candidate = stream_.substr(at, length);
      if (length != 0 && IsSelection(candidate) && Canonical(candidate, false) == wanted) {
        next_ = at + length;
        return true;
      }
    }
    return false;
  }

  // The adapter writes every whole clear one way: ESC [ 2 J, whatever digits the
  // stream gave it (02, 2;5).
  bool MatchWholeClear() {
    for (std::size_t at = Find("\x1b["); at != std::string_view::npos; at = stream_.find("\x1b[", at + 1)) {
      const std::size_t length = EscapeSequenceLength(stream_, at);
      const std::string_view candidate = stream_.substr(at, length);
      if (length == 0 || candidate.back() != 'J') continue;
      const std::string_view params = candidate.substr(2, candidate.size() - 3);
      if (params.find_first_not_of("0123456789;") != std::string_view::npos) continue;
      int first = 0;
      std::from_chars(params.data(), params.data() + std::min(params.find(';'), params.size()), first);
      if (first != 2) continue;
      next_ = at + length;
      return true;
    }
    return false;
  }

  std::size_t Find(std::string_view seq) const { return stream_.find(seq, next_); }

  std::string_view stream_;
  std::string_view out_;
  bool utf8_;
  std::size_t next_ = 0;  // the stream before this has accounted for output already
};

}  // namespace

void CheckTranslation(std::string_view stream, std::string_view out, terminal::TerminalEncoding encoding) {
  TranslationCheck(stream, out, encoding == terminal::TerminalEncoding::kUtf8).Run();
}

}  // namespace fuzz
