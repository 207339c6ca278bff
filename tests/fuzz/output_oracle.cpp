#include "output_oracle.h"

#include <string>

#include "terminal/utf8.h"
#include "terminal_bytes.h"

namespace fuzz {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kClear = "\x1b[2J";
constexpr std::string_view kHome = "\x1b[H";

bool IsSelection(std::string_view seq) {  // ESC [ digits and ; m
  return seq.size() >= 3 && seq[1] == '[' && seq.back() == 'm' &&
         seq.substr(2, seq.size() - 3).find_first_not_of("0123456789;") == std::string_view::npos;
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
    if (IsSelection(seq) && seq != "\x1b[0m" && !seq.starts_with("\x1b[0;")) {
      FailAt("a selection without the reset in front", out_, at);
    }
    if (!MatchInStream(seq)) FailAt("an escape sequence that was not in the stream", out_, at);
    return length;
  }

  // The stream forms that give this output sequence: itself, or for a selection
  // with the reset in front, the selection without it.
  bool MatchInStream(std::string_view seq) {
    std::size_t best = Find(seq);
    std::size_t best_length = seq.size();
    if (IsSelection(seq)) {
      const std::string bare = seq == "\x1b[0m" ? std::string("\x1b[m") : "\x1b[" + std::string(seq.substr(4));
      const std::size_t found = Find(bare);
      if (found < best) {
        best = found;
        best_length = bare.size();
      }
    }
    if (best == std::string_view::npos) return false;
    next_ = best + best_length;
    return true;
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
