#include "output_oracle.h"

#include <algorithm>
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

// A selection's codes with every reset written as one "0" and the resets in front
// dropped: the adapter's "0;37;40" and the stream's "0", "" or "00" all read alike.
std::string Canonical(std::string_view seq, bool from_adapter) {
  const std::string_view params = seq.substr(2, seq.size() - 3);
  std::vector<std::string> codes;
  for (std::size_t at = 0; at <= params.size();) {
    const std::size_t end = std::min(params.find(';', at), params.size());
    std::string code(params.substr(at, end - at));
    codes.push_back(code.find_first_not_of('0') == std::string::npos ? "0" : code);
    at = end + 1;
  }
  std::string canonical;
  bool leading = true;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const bool reset = codes[i] == "0";
    // Each reset the adapter sends comes with the light grey and the black.
    if (reset && from_adapter && i + 2 < codes.size() && codes[i + 1] == "37" && codes[i + 2] == "40") i += 2;
    if (reset) {
      if (!leading) canonical += "0;";
      continue;
    }
    leading = false;
    canonical += codes[i] + ";";
  }
  return canonical;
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
