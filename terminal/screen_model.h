// What the old console's text screen holds at every moment, built from the tokens
// of the screens' stream (StreamReader): each cell's character (or one half of a
// double-width one) with the attributes it was written in, the cursor, the
// attributes in force, the two modes the screens change and a bell not yet sent.
// Every output side draws from it (the whole screen again after a stop or a
// resize, a console's cells at every flush) and learns from it which halves of
// double-width characters text has left uncovered.
//
// What a token means is decided here alone: the parameters of a sequence are
// read only when they are plain digits, a selection's codes become attributes,
// and the whole clear homes the cursor. Apply says which of these a token was.
//
// Pure: tokens in, state out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/stream_reader.h"

namespace terminal {

struct CellPos {
  int row;
  int col;
  bool operator==(const CellPos&) const = default;
};

// The eight colours of the old console, by their order in the selection codes
// (30-37, 40-47); kNormal is its normal text, light grey on black.
enum class Colour : std::uint8_t { kNormal, kBlack, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite };

// A selection as the old console shows it. All zero is the normal text.
struct Attributes {
  Colour foreground = Colour::kNormal;
  Colour background = Colour::kNormal;
  bool bold : 1 = false;  // intensity (1)
  bool underline : 1 = false;  // 4
  bool blink : 1 = false;  // 5
  bool reverse : 1 = false;  // 7
  bool operator==(const Attributes&) const = default;
};

// What a token was, for an output side that does more than pass its bytes on.
enum class TokenMeaning : std::uint8_t {
  kOther,       // text, a control, or a sequence the model passes as it came
  kSelection,   // an attribute selection: the attributes in force are the new ones
  kWholeClear,  // every cell emptied and the cursor home, as the old console does
};

class ScreenModel {
 public:
  // The old console's whole text screen, 80 by 25; the screens use its rows 1 to 24
  // (kSizeNeeded), and a line feed on row 24 moves to row 25 without scrolling.
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  enum class Part : std::uint8_t {
    kEmpty,      // nothing written since the last clear
    kNarrow,     // a one-column character
    kLeft,       // the left column of a double-width character
    kRight,      // its right column
    kLoneLeft,   // a left half whose right half has been written over
    kLoneRight,  // a right half whose left half has been written over
  };
  struct Cell {
    std::uint16_t code = 0;  // Shift_JIS: one byte, or lead << 8 | trail (both halves hold it); 0 when empty
    Part part = Part::kEmpty;
    Attributes attributes;
  };

  ScreenModel();

  // One token of the screens' stream (or of a key's echo), and what it was.
  TokenMeaning Apply(const StreamToken& token);

  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  CellPos cursor() const { return {row_, col_}; }
  // The attributes in force.
  Attributes attributes() const { return attributes_; }
  bool autowrap_off() const { return autowrap_off_; }
  bool cursor_hidden() const { return cursor_hidden_; }
  // Whether the screen has been cleared: until then the terminal shows what others drew.
  bool cleared() const { return cleared_; }
  // The lowest row holding anything written since the last clear; 0 for none.
  int LastDrawnRow() const { return last_drawn_row_; }
  // A bell rung since the last BellSent: it sounds with whatever is sent next.
  bool bell_pending() const { return bell_pending_; }
  void BellSent() { bell_pending_ = false; }
  // Cells that have become lone halves since the last call and still are, in the
  // order they were uncovered.
  std::vector<CellPos> TakeLoneHalves();
  void TakeLoneHalves(std::vector<CellPos>& lone);  // the same into a vector kept for it
  bool has_lone_halves() const { return !lone_.empty(); }

 private:
  static std::size_t Index(int row, int col) { return static_cast<std::size_t>((row - 1) * kCols + (col - 1)); }
  Cell& CellAt(int row, int col) { return cells_[Index(row, col)]; }

  void Control(std::uint16_t byte);
  TokenMeaning Sequence(const StreamToken& token);
  TokenMeaning EraseDisplay(int which);  // ED's parameter
  void Select(std::string_view params);
  void PutText(std::span<const std::uint16_t> codes);
  void Put(std::uint16_t code, int width);
  void Uncover(int row, int col);  // the cell is about to be written over or erased
  void Erase(int row, int from, int to);
  void LineFeed();
  int FindLastDrawnRow() const;

  std::array<Cell, kRows * kCols> cells_{};
  std::vector<CellPos> lone_;
  int row_ = 1;
  int col_ = 1;
  int last_drawn_row_ = 0;
  // Rows that may hold a whole double-width character (bit r for row r): text on
  // any other row cannot uncover a half.
  std::uint32_t wide_rows_ = 0;
  Attributes attributes_;
  bool autowrap_off_ = false;
  bool cursor_hidden_ = false;
  bool cleared_ = false;
  bool bell_pending_ = false;
};

// In the header: the core calls it for every token.
inline TokenMeaning ScreenModel::Apply(const StreamToken& token) {
  switch (token.kind) {
    case StreamToken::Kind::kText: PutText(token.codes); break;
    case StreamToken::Kind::kCharacter: Put(token.code, token.width()); break;
    case StreamToken::Kind::kControl: Control(token.code); break;
    case StreamToken::Kind::kSequence: return Sequence(token);
  }
  return TokenMeaning::kOther;
}

}  // namespace terminal
