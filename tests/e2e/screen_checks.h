// What the end-to-end tests compare cells with: texts as the program's content
// files hold them, placed column-exact, and the look of a run of cells.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pty_session.h"

namespace e2e {

// Palette numbers of the SGR colours the program uses.
inline constexpr int kGreen = 2;   // 32
inline constexpr int kYellow = 3;  // 33
inline constexpr int kCyan = 6;    // 36
inline constexpr int kWhite = 7;   // 37
inline constexpr int kRedBg = 1;   // 41
inline constexpr int kBlueBg = 4;  // 44
inline constexpr int kBlack = 0;   // 40: every cell's background while the program runs

inline constexpr Millis kStartTimeout{10'000};
inline constexpr Millis kScreenTimeout{15'000};
inline constexpr Millis kExitTimeout{10'000};

// The lines of one [group] of a file in content/, UTF-8 as a maintainer edits them.
std::vector<std::string> ContentLines(std::string_view file, std::string_view group);

std::string Repeat(std::string_view text, int times);

// Columns a text takes on the program's console: every Shift_JIS double-byte
// character two, ASCII and half-width katakana one.
int ConsoleColumns(std::string_view utf8);

// The text stands at (row, col) with each double-byte character covering exactly
// two columns: a wide cell, or the glyph in a narrow cell with a blank beside it.
testing::AssertionResult TextIsAt(const PtySession& s, int row, int col, std::string_view utf8);
// The same as a plain condition, cheap enough for WaitUntil.
bool TextMatches(const PtySession& s, int row, int col, std::string_view utf8);
// Columns from..to of the row are empty.
testing::AssertionResult BlankAt(const PtySession& s, int row, int from, int to);

struct Look {
  std::optional<int> fg;  // nullopt: the terminal's default colour
  std::optional<int> bg;
  bool underline = false;
  bool blink = false;
};
// Attribute 0 while the program runs: the old console's light grey on black.
inline const Look kPlain{kWhite, kBlack};
// The terminal's own colours, given back on the way out.
inline const Look kTerminalColours{};

// Every cell of columns col..col+ncols-1 shows the look (right halves of wide
// characters are skipped: they carry their left half's look).
testing::AssertionResult LookIs(const PtySession& s, int row, int col, int ncols, const Look& look);

// The main menu's prompt stands at (18, 20): the menu is complete and waits for a key.
bool MainMenuShown(const PtySession& s);
// The glossary's hint stands at (24, 10): the glossary waits for its key.
const std::string& GlossaryHint();
bool GlossaryShown(const PtySession& s);
// Starts the program and waits for its first main menu.
testing::AssertionResult WaitForMainMenu(PtySession& s);

}  // namespace e2e
