// The framed main menu: four numbered items, one unechoed key.
#include <array>
#include <cstdint>

#include "app/console_sequences.h"
#include "app/menu_screens.h"
#include "content/content_tables.h"
#include "screen/console_ops.h"
#include "screen/display_helpers.h"

namespace app {
namespace {

using screen::ScreenPos;

struct MainMenuItem {
  std::uint8_t key;
  std::string_view label;
  ScreenPos pos;
  ScreenId next;
};

// Drawing and key lookup both walk this table, so a label cannot drift from its key or target.
// Item 4 sits three rows below item 3, where the others are two apart.
constexpr std::array<MainMenuItem, 4> kMainMenuItems = {{
    {'1', content::main_menu_labels[0], {8, 20}, ScreenId::kPreface},
    {'2', content::main_menu_labels[1], {10, 20}, ScreenId::kDiagnosisMenu},
    {'3', content::main_menu_labels[2], {12, 20}, ScreenId::kGlossary},
    {'4', content::main_menu_labels[3], {15, 20}, ScreenId::kClosing},
}};

constexpr int kFrameAttr = 36;
constexpr ScreenPos kFrameTopLeft = {5, 5};
constexpr int kFrameHeight = 18;
constexpr int kFrameWidth = 30;
constexpr screen::DisplayAttr kTitleAttr = {4, 37};
// Row 5 is also the frame's top row, so the title has to be written after DrawFrame or the border
// would cover it.
constexpr ScreenPos kTitlePos = {5, 20};
constexpr int kLabelAttr = 37;
constexpr int kPromptAttr = 33;
constexpr ScreenPos kPromptPos = {18, 20};

}  // namespace

ScreenId MainMenu(Session& session) {
  screen::Console& con = session.console;
  screen::ClearScreen(con);
  screen::SendConsoleSequence(con, kMenuConsoleSequence);
  screen::ClearScreen(con);
  screen::SetAttributes(con, 0);
  // Comes after the reset to 0: a terminal that erases in the current background colour then fills
  // the screen with the default one.
  screen::ClearScreen(con);
  screen::DrawFrame(con, kFrameAttr, kFrameTopLeft, kFrameHeight, kFrameWidth);
  screen::WriteAt(con, kTitleAttr, kTitlePos, content::main_menu_title[0]);
  for (const MainMenuItem& item : kMainMenuItems) screen::WriteAt(con, kLabelAttr, item.pos, item.label);
  screen::WriteAt(con, kPromptAttr, kPromptPos, content::main_menu_prompt[0]);
  const std::uint8_t key = screen::ReadKeySilent(con);
  for (const MainMenuItem& item : kMainMenuItems) {
    if (item.key == key) return item.next;
  }
  // An unlisted key rings the bell and returns this menu's own id, so RunScreens starts it again
  // from the first clear.
  screen::Beep(con);
  return ScreenId::kMainMenu;
}

}  // namespace app
