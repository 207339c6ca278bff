// What every terminal console shares: the screens' stream read once into tokens,
// which the screen model follows and the terminal encoder turns into the terminal's
// bytes, gathered until a point where a person could see them; and the bytes that
// give the terminal back on the way out, for the console to hand to the owner of
// the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/screen_model.h"
#include "terminal/stream_reader.h"
#include "terminal/terminal_encoder.h"
#include "terminal/terminal_size.h"

namespace terminal {

// The texts of the notice shown while the terminal is too small, in Shift_JIS, in
// this order: the first line, the label of the size needed, the label of the size
// now, the word after the columns, the word after the rows, what follows the size
// needed, the last line.
inline constexpr std::size_t kSizeNoticePieces = 7;
using SizeNoticeText = std::span<const std::string_view, kSizeNoticePieces>;
inline constexpr int kSizeNoticeRows = 4;

// What a console drawn cell by cell is asked to do with the screen it is given.
enum class CellsDraw : std::uint8_t {
  kChanged,                // show the cells as they are now (they may have changed)
  kWhole,                  // show every cell afresh: others may have drawn meanwhile
  // The end; nothing more is drawn. The cursor goes to column 1 below everything
  // drawn, and the console's own colours come back, also for the rest below.
  kLeave,
  kLeaveAfterClosingNote,  // the same, but the cursor stays where the closing note left it
};

class GatheredOutput : private TokenSink {
 public:
  // write_all sends every byte or throws OutputFailed.
  using BytesSink = std::function<void(std::string_view)>;
  GatheredOutput(TerminalEncoding encoding, BytesSink write_all);

  void Write(std::string_view bytes);
  void Echo(std::uint8_t key);
  // Sends what is gathered (one write, if anything is). While the size notice
  // shows, the screens' stream is kept in the model only.
  void Flush();
  // The end of output: what is still held is settled, then sent. After the
  // closing note the screen stays as the screens left it; after any other end the
  // way out starts below everything drawn.
  void Finish(bool closing_note_shown);

  // A console that takes no escape sequences is drawn from the model's cells
  // instead: at every point where bytes would be sent, `draw` gets the screen as
  // it stands (the size notice as a screen of its own), and no bytes are made.
  using CellsSink = std::function<void(const ScreenModel&, CellsDraw)>;
  void DrawCellsInstead(CellsSink draw) { draw_cells_ = std::move(draw); }

  // See TerminalEncoder::PaintClears.
  void PaintClears(bool paint) { encoder_.PaintClears(paint); }
  void SetTerminalSize(TerminalSize size) { encoder_.SetTerminalSize(size); }

  // The whole screen again from the model, in place of what is gathered.
  void Repaint();
  void SetSizeNoticeText(SizeNoticeText text);
  // The notice that the terminal is too small, at once, in place of the screen;
  // what was gathered is dropped with it.
  void ShowSizeNotice(TerminalSize now);
  bool size_notice_shown() const { return notice_shown_; }

  // The bytes that give the terminal back on a way out: the cursor at column 1 of
  // a line below everything drawn (unless the closing note ended the program), the
  // modes the screens changed undone, and last the terminal's own colours, also
  // for the rest of the screen below. Before the first clear the screen is still
  // the shell's: then only the modes and the colours.
  const std::string& ExitBytes() const;

  const ScreenModel& model() const { return model_; }

 private:
  void Take(const StreamToken& token) override;
  void FlushCells();
  void DrawStandIns();
  // What ExitBytes depends on, packed: they are made again only when this changes.
  std::uint32_t ExitInputs() const;
  std::string SizeNoticeStream(TerminalSize now) const;

  StreamReader reader_;
  ScreenModel model_;
  TerminalEncoder encoder_;
  BytesSink write_all_;
  CellsSink draw_cells_;
  CellsDraw cells_due_ = CellsDraw::kWhole;  // what the next FlushCells draws, if anything
  bool cells_changed_ = true;
  std::array<std::string_view, kSizeNoticePieces> notice_text_{};
  std::string pending_;
  mutable std::string exit_bytes_;
  mutable std::uint32_t exit_bytes_made_from_ = ~0u;  // ExitInputs() when exit_bytes_ were made
  bool notice_shown_ = false;
  bool closing_ = false;
};

}  // namespace terminal
