// The side of the console that shows the screen model to the person: chosen once
// at start, owned by ConsoleCore beside the reader and the model. Two kinds exist:
// escape sequences gathered for a terminal (GatheredOutput) and a Windows console
// drawn cell by cell (ConsoleCells). The core calls the same operations at the
// same points on either; neither reads the screens' stream or decides what a token
// means (the model does), each only renders.
#pragma once

#include <span>

#include "terminal/screen_model.h"
#include "terminal/stream_reader.h"
#include "terminal/terminal_size.h"
#include "terminal/way_out.h"

namespace terminal {

class OutputSide {
 public:
  virtual ~OutputSide() = default;

  // A token `screen` has just applied, and what it meant there.
  virtual void Take(const StreamToken& token, TokenMeaning meaning, const ScreenModel& screen) = 0;
  // Halves of double-width characters that text has just left alone on `screen`.
  virtual void StandIns(const ScreenModel& screen, std::span<const CellPos> lone) = 0;
  // Shows what has changed since the last Show (one write at most), with a bell
  // not yet sounded.
  virtual void Show(const ScreenModel& screen) = 0;
  // The whole screen afresh at the next Show, in place of what is gathered:
  // others may have drawn meanwhile.
  virtual void Repaint(const ScreenModel& screen) = 0;
  // What is gathered is dropped: a screen of the adapter's own comes in its place.
  virtual void Drop() = 0;
  // That screen (the size notice), taken token by token since Drop, shown whole now.
  virtual void ShowOwn(const ScreenModel& own) = 0;
  // The way out as it now stands, rendered and handed to the platform, which keeps
  // it for every way out; called whenever the plan changes.
  virtual void KeepWayOut(const WayOut& plan) = 0;

  // The terminal's size as last reported, and whether its clears take its own
  // default colours (TerminalEncoder::PaintClears): a side that paints every cell
  // itself has no use for them.
  virtual void SetTerminalSize(TerminalSize /*size*/) {}
  virtual void PaintClears(bool /*paint*/) {}
};

}  // namespace terminal
