/*
 * Judges the bytes written to a terminal in two independent ways. One pass cuts the output into
 * slots, escape sequences and characters, and stops at the first piece outside a fixed vocabulary.
 * The other replays the output through a simulated UTF-8 terminal and compares each cell, and in
 * some cases the cursor, with the screen model. Both report through FailAt, which must not return,
 * since SequenceLength has no value to give after its last call.
 */
#include "output_oracle.h"

#include <charconv>
#include <string>

#include "support/utf8_terminal.h"
#include "terminal/terminal_glyphs.h"
#include "terminal/utf8.h"
#include "terminal_bytes.h"

namespace fuzz {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kClear = "\x1b[2J";
constexpr std::string_view kHome = "\x1b[H";
constexpr std::string_view kEraseLine = "\x1b[K";  // a row drawn again whole starts from its erase
constexpr std::string_view kNormalText = "\x1b[0;37;40";  // every selection starts from light grey on black
constexpr std::string_view kModes[] = {"\x1b[?7l", "\x1b[?7h", "\x1b[?25l", "\x1b[?25h"};

// ESC [ row ; col H within the 80 by 25 screen (or the painted terminal's 500 by 500).
bool IsMove(std::string_view seq) {
  // The shortest move, ESC [1;1H, is 6 bytes, so the length test also keeps back() and the substr
  // below in range.
  if (seq.size() < 6 || seq.back() != 'H') return false;
  const std::string_view params = seq.substr(2, seq.size() - 3);
  int row = 0;
  int col = 0;
  // Parsing stops at the first non-digit, which has to be the semicolon; the end is tested before
  // it is dereferenced. For ESC [12;79H, params is "12;79", giving row 12 and col 79.
  const auto [semicolon, row_error] = std::from_chars(params.data(), params.data() + params.size(), row);
  if (row_error != std::errc() || semicolon == params.data() + params.size() || *semicolon != ';') return false;
  const auto [end, col_error] = std::from_chars(semicolon + 1, params.data() + params.size(), col);
  return col_error == std::errc() && end == params.data() + params.size() && row >= 1 && row <= 500 && col >= 1 &&
         col <= 500;
}

// From the normal text, then only the codes the old console knew, in one order.
bool IsSelection(std::string_view seq) {
  // The prefix ends in '0', so a sequence that also ends in 'm' is at least one byte longer and
  // the count below cannot wrap.
  if (!seq.starts_with(kNormalText) || seq.back() != 'm') return false;
  std::string_view codes = seq.substr(kNormalText.size(), seq.size() - kNormalText.size() - 1);
  int last = 0;
  while (!codes.empty()) {
    if (codes[0] != ';') return false;
    int code = 0;
    const auto [end, error] = std::from_chars(codes.data() + 1, codes.data() + codes.size(), code);
    if (error != std::errc()) return false;
    const bool known = code == 1 || code == 4 || code == 5 || code == 7 || (code >= 30 && code <= 37) ||
                       (code >= 40 && code <= 47);
    // Codes must rise strictly: after the prefix, ";1;44" passes, while ";44;1" and the repeated
    // ";1;1" are refused. Nothing after the prefix is valid too.
    if (!known || code <= last) return false;
    last = code;
    codes.remove_prefix(static_cast<std::size_t>(end - codes.data()));
  }
  return true;
}

std::size_t SequenceLength(std::string_view out, std::size_t at) {
  const std::size_t length = EscapeSequenceLength(out, at);
  if (length == 0) FailAt("a cut-off or shapeless escape sequence", out, at);
  const std::string_view seq = out.substr(at, length);
  if (seq == kClear) {
    // Only the clear's own length is returned, so the home after it is judged as the next piece.
    if (out.substr(at + length, kHome.size()) != kHome) FailAt("a clear without the home", out, at);
    return length;
  }
  for (const std::string_view mode : kModes) {
    if (seq == mode) return length;
  }
  if (seq == kHome || seq == kEraseLine || IsMove(seq) || IsSelection(seq)) return length;
  FailAt("an escape sequence that is not the side's own", out, at);
}

std::size_t PieceLength(std::string_view out, std::size_t at, bool utf8) {
  // Slots come first: one opens with two blanks and ESC 7, and taken piece by piece the blanks
  // would pass but ESC 7 would be refused as a sequence.
  if (const std::size_t slot = SlotLength(out, at, utf8)) return slot;
  const auto b = static_cast<unsigned char>(out[at]);
  if (b == kEsc) return SequenceLength(out, at);
  if (b == 7) return 1;
  if (b < 0x20 || b == 0x7F) FailAt("a control byte", out, at);
  if (!utf8 || b < 0x80) return 1;  // legacy encodings: every byte of a character is >= 0x40
  const terminal::Utf8Char ch = terminal::DecodeUtf8(out.substr(at));
  if (ch.length == 0) FailAt("invalid UTF-8", out, at);
  if (IsControlCodePoint(ch.code_point)) FailAt("a C1 control character", out, at);
  return ch.length;
}

// What a UTF-8 terminal shows for a cell of the model ("" for a blank or a right half).
std::string Expected(const terminal::ScreenModel::Cell& cell, terminal::TerminalGlyphs& glyphs) {
  using Part = terminal::ScreenModel::Part;
  if (cell.part == Part::kEmpty || cell.part == Part::kRight) return "";
  if (cell.part == Part::kLoneLeft || cell.part == Part::kLoneRight) {
    const char stand_in = terminal::StandInFor(cell.code);
    return stand_in != 0 ? std::string(1, stand_in) : "";
  }
  if (cell.code == ' ') return "";
  std::string bytes;
  glyphs.Append(cell.code, bytes);
  constexpr std::size_t kSlotOpen = 8;   // "  " ESC 7 ESC [2D
  constexpr std::size_t kSlotClose = 2;  // ESC 8
  // A glyph in a slot is compared without its wrapping: a 3-byte character makes 13 bytes, and 13
  // - 8 - 2 leaves those 3.
  if (bytes.find('\x1b') != std::string::npos) bytes = bytes.substr(kSlotOpen, bytes.size() - kSlotOpen - kSlotClose);
  return bytes;
}

}  // namespace

void CheckVocabulary(std::string_view out, terminal::TerminalEncoding encoding) {
  const bool utf8 = encoding == terminal::TerminalEncoding::kUtf8;
  // Every piece is at least one byte long, as zero lengths fail first, so the loop always
  // advances.
  for (std::size_t i = 0; i < out.size();) i += PieceLength(out, i, utf8);
}

void CheckCellsShown(std::string_view out, const terminal::ScreenModel& model) {
  terminal::TerminalGlyphs glyphs(terminal::TerminalEncoding::kUtf8);
  // The same bytes must give the same cells whether the terminal draws ambiguous characters one or
  // two columns wide, so each width gets a fresh terminal.
  for (const int ambiguous : {1, 2}) {
    testing_support::Utf8Terminal terminal(ambiguous);
    terminal.Feed(out);
    for (int row = 1; row <= terminal::ScreenModel::kRows; ++row) {
      for (int col = 1; col <= terminal::ScreenModel::kCols; ++col) {
        if (terminal.At(row, col) != Expected(model.At(row, col), glyphs)) {
          std::fprintf(stderr, "cell %d,%d (ambiguous width %d)\n", row, col, ambiguous);
          FailAt("a terminal cell that is not the model's", out, 0);
        }
      }
    }
    // Cells are compared in any case, the cursor only once the model reports a clear.
    if (model.cleared() && (terminal.row() != model.cursor().row || terminal.col() != model.cursor().col)) {
      FailAt("the terminal's cursor not where the model has it", out, out.size());
    }
  }
}

}  // namespace fuzz
