#include "screen_checks.h"

#include <fstream>
#include <stdexcept>

#include "terminal/utf8.h"

namespace e2e {
namespace {

// Decodes UTF-8 into code points with their own bytes.
std::vector<std::pair<char32_t, std::string>> CodePoints(std::string_view utf8) {
  std::vector<std::pair<char32_t, std::string>> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const terminal::Utf8Char ch = terminal::DecodeUtf8(utf8.substr(i));
    // Advancing by at least one byte keeps the loop finite on broken input. The raw byte is kept
    // beside U+FFFD, which Columns counts as two wide.
    const std::size_t length = ch.length == 0 ? 1 : ch.length;  // a broken byte stands alone
    out.emplace_back(ch.length == 0 ? U'\uFFFD' : ch.code_point, std::string(utf8.substr(i, length)));
    i += length;
  }
  return out;
}

// Everything outside ASCII and the halfwidth range U+FF61 to U+FF9F counts as two columns,
// accented Latin letters included: "Aあ" takes 1 + 2 = 3.
int Columns(char32_t cp) { return cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) ? 1 : 2; }

std::string Describe(std::optional<int> colour) { return colour ? std::to_string(*colour) : "default"; }

}  // namespace

// Throws if the file, the group or a line's pair of bars is missing, but a group with no lines
// gives an empty vector. A header that occurs twice adds both sections' lines in file order.
std::vector<std::string> ContentLines(std::string_view file, std::string_view group) {
  const std::string path = std::string(SORAMINE_CONTENT_DIR) + "/" + std::string(file);
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  bool inside = false;
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    // Without this, a file with CRLF endings would never match a group header, which is compared
    // whole.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inside = line == "[" + std::string(group) + "]";
      found = found || inside;
      continue;
    }
    if (!inside) continue;
    // The outermost bars delimit the text, so spaces at its ends and bars inside it survive:
    // "x|a|b |" gives "a|b ". Lines of other groups are skipped before this check.
    const std::size_t first = line.find('|');
    const std::size_t last = line.rfind('|');
    if (first == std::string::npos || first == last) throw std::runtime_error("bad line in " + path + ": " + line);
    lines.push_back(line.substr(first + 1, last - first - 1));
  }
  if (!found) throw std::runtime_error("no [" + std::string(group) + "] in " + path);
  return lines;
}

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

int ConsoleColumns(std::string_view utf8) {
  int columns = 0;
  for (const auto& [cp, bytes] : CodePoints(utf8)) columns += Columns(cp);
  return columns;
}

namespace {

// The first column where the screen differs from the text, if any.
std::optional<int> FirstMismatch(const PtySession& s, int row, int col, std::string_view utf8) {
  // Each code point must fill a cell of its own, so a combining mark in the expected text can't
  // match. Empty text matches anywhere.
  int c = col;
  for (const auto& [cp, bytes] : CodePoints(utf8)) {
    const CellInfo cell = s.Cell(row, c);
    bool ok = cell.text == bytes;
    // A one-column character written over the left half of a wide one can still be
    // reported wide by libvterm, which keeps the orphaned right half: only its text counts.
    if (ok && Columns(cp) == 2 && cell.width != 2) ok = s.Cell(row, c + 1).text == " ";
    if (!ok) return c;
    // The step follows the expected text, not cell.width, which may be stale: "Aあ" from column 10
    // is looked up at 10 and 11, and the next character at 13.
    c += Columns(cp);
  }
  return std::nullopt;
}

}  // namespace

bool TextMatches(const PtySession& s, int row, int col, std::string_view utf8) {
  return !FirstMismatch(s, row, col, utf8).has_value();
}

testing::AssertionResult TextIsAt(const PtySession& s, int row, int col, std::string_view utf8) {
  const std::optional<int> bad = FirstMismatch(s, row, col, utf8);
  if (!bad) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "at (" << row << ", " << col << ") expected \"" << utf8
                                     << "\"\n  screen shows \"" << s.TextAt(row, col, ConsoleColumns(utf8))
                                     << "\" (first difference in column " << *bad << ")\n"
                                     << s.ScreenDump();
}

// Both ends are included: 5 to 8 needs four spaces. TextAt stops at the screen's right edge, so a
// range running past it comes back short and fails.
testing::AssertionResult BlankAt(const PtySession& s, int row, int from, int to) {
  const std::string text = s.TextAt(row, from, to - from + 1);
  if (text == std::string(static_cast<std::size_t>(to - from + 1), ' ')) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "row " << row << " columns " << from << "-" << to
                                     << " should be empty, shows \"" << text << "\"\n"
                                     << s.ScreenDump();
}

testing::AssertionResult LookIs(const PtySession& s, int row, int col, int ncols, const Look& look) {
  for (int c = col; c < col + ncols; ++c) {
    const CellInfo cell = s.Cell(row, c);
    // The left half speaks for both columns of a wide character.
    if (cell.second_half) continue;
    if (cell.fg != look.fg || cell.bg != look.bg || cell.underline != look.underline || cell.blink != look.blink) {
      return testing::AssertionFailure()
             << "cell (" << row << ", " << c << ") \"" << cell.text << "\": fg " << Describe(cell.fg) << " bg "
             << Describe(cell.bg) << " underline " << cell.underline << " blink " << cell.blink << "; expected fg "
             << Describe(look.fg) << " bg " << Describe(look.bg) << " underline " << look.underline << " blink "
             << look.blink;
    }
  }
  return testing::AssertionSuccess();
}

// The prompt and the frame's last corner: the screen is drawn from the top down, so
// the menu is whole once both show.
bool MainMenuShown(const PtySession& s) {
  static const std::string prompt = ContentLines("main-menu.txt", "main_menu.prompt").at(0);
  return TextMatches(s, 18, 20, prompt) && TextMatches(s, 22, 63, "☆");
}

const std::string& GlossaryHint() {
  static const std::string hint = ContentLines("glossary.txt", "glossary.hint").at(0);
  return hint;
}

bool GlossaryShown(const PtySession& s) { return TextMatches(s, 24, 10, GlossaryHint()); }

// The menu drawn whole: its prompt, the stand-ins for the frame pieces the title
// half covers (they come after the prompt in the same write), and the cursor back
// after the prompt, waiting for a key.
testing::AssertionResult WaitForMainMenu(PtySession& s) {
  const auto waiting = [&] {
    return MainMenuShown(s) && TextMatches(s, 5, 19, "-") && TextMatches(s, 5, 32, "-") &&
           s.Cursor() == CursorPos{18, 49};
  };
  if (s.WaitUntil(waiting, kStartTimeout)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "no main menu: " << DescribeStatus(s.WaitExit(Millis(0))) << "\n"
                                     << s.ScreenDump();
}

}  // namespace e2e
