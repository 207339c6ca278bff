// The output side for a terminal that can't place text (TERM=dumb: an editor's
// shell buffer, a line-oriented screen reader; or --plain): each screen goes out
// as plain lines, the way the page's reading view says it (reading_text.h), once
// it is complete. No escape sequence, no frame, no pacing.
//
// - Show notes the screen as text and writes nothing: the screen may still be
//   coming. WriteComplete writes it, when the program waits for a key or ends
//   (LineTerminal, in front of the platform, calls it then).
// - A screen drawn anew (cleared, or forgotten after a stop) or changed since it
//   was last written is written whole, after a blank line that parts it from the
//   one before; one left as it was is not written again.
// - The bells rung meanwhile go first, as BEL (a dumb terminal's bell too).
// - Text in the terminal's encoding, each line ended by a line feed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/charset_converter.h"
#include "terminal/output_side.h"
#include "terminal/platform.h"
#include "terminal/terminal_encoding.h"

namespace terminal {

class PlainSide : public OutputSide {
 public:
  PlainSide(Platform& platform, TerminalEncoding encoding);

  void Show(const ScreenModel& screen) override;
  void Forget() override { anew_ = true; }
  // Plain lines leave nothing to undo: each ends in a line feed.
  void KeepWayOut(const WayOut& plan) override;

  // The screen is complete: what is new of it goes out.
  void WriteComplete();

 private:
  void AppendInTerminalEncoding(std::string_view utf8, std::string& out);

  Platform& platform_;
  std::optional<CharsetConverter> to_terminal_;  // for a terminal that is not UTF-8
  std::string text_;     // the screen as text, as last shown
  std::string written_;  // ... and as last written
  bool anew_ = false;    // drawn anew since last written
  bool wrote_ = false;   // a screen has been written
  int bells_ = 0;        // rung since last written
  std::string out_;
  std::string scratch_;
};

}  // namespace terminal
