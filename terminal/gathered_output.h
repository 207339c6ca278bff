// What every terminal console shares: the screens' bytes translated for the
// terminal and gathered until a point where a person could see them, the screen
// model that follows them, and the bytes that give the terminal back on the way
// out, for the console to hand to the owner of the terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "terminal/output_translator.h"
#include "terminal/screen_model.h"
#include "terminal/terminal_size.h"

namespace terminal {

class GatheredOutput {
 public:
  // write_all sends every byte or throws OutputFailed.
  using BytesSink = std::function<void(std::string_view)>;
  GatheredOutput(TerminalEncoding encoding, BytesSink write_all);

  void Screen(std::string_view bytes);
  void Echo(std::uint8_t key);
  // Sends what is gathered (one write, if anything is). While the size notice
  // shows, the screens' bytes are kept in the model only.
  void Flush();
  // The end of output: what is still held is settled, then sent. After the
  // closing note the screen stays as the screens left it; after any other end the
  // way out starts below everything drawn.
  void Finish(bool closing_note_shown);

  // The whole screen again from the model, in place of what is gathered.
  void Repaint();
  // The notice that the terminal is too small, at once, in place of the screen.
  void ShowSizeNotice(TerminalSize now);
  bool size_notice_shown() const { return notice_shown_; }

  // The bytes that give the terminal back on a way out: the cursor at column 1 of
  // a line below everything drawn (unless the closing note ended the program), the
  // modes the screens changed undone, and last the terminal's own colours, also
  // for the rest of the screen below. Before the first clear the screen is still
  // the shell's: then only the modes and the colours.
  std::string ExitBytes() const;

  const ScreenModel& model() const { return model_; }

 private:
  void DrawStandIns();

  OutputTranslator translator_;
  OutputTranslator own_;  // what the adapter draws itself: repaints, stand-ins, the notice
  ScreenModel model_;
  BytesSink write_all_;
  std::string pending_;
  bool notice_shown_ = false;
  bool closing_ = false;
};

}  // namespace terminal
