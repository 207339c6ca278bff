// The side of the console that shows the screen model to the person, chosen once at
// start and owned by ConsoleCore: escape sequences for a terminal (EscapeSide), or a
// Windows console's cells (CellsSide). At each point a person could see the screen,
// the core hands it the model; the side compares it with what it last showed and
// shows what changed, in its own terms. The bell and the way out are events.
#pragma once

#include "terminal/screen_model.h"
#include "terminal/way_out.h"

namespace terminal {

class OutputSide {
 public:
  virtual ~OutputSide() = default;

  // Shows `screen` as it is now, and the bell it has rung since it was last shown.
  virtual void Show(const ScreenModel& screen) = 0;
  // What was shown is forgotten: others may have drawn meanwhile, and the next Show
  // draws the whole screen.
  virtual void Forget() = 0;
  // The way out as it now stands, rendered and handed to the owner of the terminal,
  // which keeps it for every way out; called whenever the plan changes.
  virtual void KeepWayOut(const WayOut& plan) = 0;
};

}  // namespace terminal
