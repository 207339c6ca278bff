// The output side for a terminal that takes escape sequences: at each show, what
// changed in the screen model since the last one goes out in one write, as cursor
// moves, attribute selections and text; a whole clear still goes out as a clear.
// The way out becomes the bytes that give the terminal back, kept by the platform.
//
// - The whole clear is ESC [2J followed by ESC [H, in the normal text, so that it
//   clears in black. A terminal that erases in its own default colours (GNU screen
//   without defbce) gets black painted over its whole size after it.
// - Every attribute selection is sent whole from a reset, so it replaces the one
//   before it instead of adding to it, and the reset is the console's normal text,
//   light grey on black (ESC [0;37;40;...m): the screens look the same in a light
//   theme. The attributes follow in one order: 1 4 5 7, the foreground, the background.
// - Today's terminals blank a whole double-width character when either half is
//   written over (or, as Emacs' term.el, shift the rest of its row); the old console
//   kept the other half. A half the model holds alone is drawn as its narrow
//   stand-in, and a row where the terminal shows a double-width character that a
//   change would write over in part is erased and drawn again whole, as a redraw
//   draws it: the first draw and a redraw send the same cells.
#pragma once

#include <optional>
#include <string>

#include "terminal/platform.h"
#include "terminal/output_side.h"
#include "terminal/terminal_glyphs.h"

namespace terminal {

class EscapeSide : public OutputSide {
 public:
  // How the terminal's clears leave the screen.
  enum class Clears : bool { kInBackground, kInDefaultColours };

  EscapeSide(Platform& platform, TerminalEncoding encoding, Clears clears = Clears::kInBackground);

  void Show(const ScreenModel& screen) override;
  void Forget() override { forgotten_ = true; }
  void KeepWayOut(const WayOut& plan) override;

  // The way out in escape sequences: the cursor as planned, the modes undone, the
  // terminal's own colours (also for the rest of the screen below, once drawn on).
  static std::string ExitBytes(const WayOut& plan);

 private:
  using Cell = ScreenModel::Cell;
  void Clear(std::string& out);
  TerminalSize PaintedSize();
  void PaintBlack(std::string& out);
  void EraseRow(int row, std::string& out);
  void ShowModes(const ScreenModel& screen, std::string& out);
  void DrawRow(const ScreenModel& screen, int row, bool whole, std::string& out);
  void ShowRow(const ScreenModel& screen, int row, std::string& out);
  void DrawCell(int row, int col, const Cell& cell, std::string& out);
  void ShowCell(const Cell& cell, std::string& out);
  void MoveTo(CellPos to, std::string& out);
  void Select(Attributes attributes, std::string& out);
  static void AppendSelection(Attributes attributes, std::string& out);

  Platform& platform_;
  TerminalGlyphs glyphs_;
  Clears clears_;
  ScreenModel::Cells shown_{};  // the cells as last shown
  bool forgotten_ = false;
  bool autowrap_off_ = false;   // the modes as last shown
  bool cursor_hidden_ = false;
  CellPos cursor_{0, 0};                   // where the terminal's cursor is; {0, 0} when that is not known
  std::optional<Attributes> selection_;    // the selection in force there, when known
  std::string out_;                        // kept for its room
};

}  // namespace terminal
