// One full screen explaining five terms; only z leaves, always to the main menu.
#include "app/menu_screens.h"
#include "content/content_tables.h"
#include "screen/block_text.h"
#include "screen/console_ops.h"
#include "screen/display_helpers.h"

namespace app {
namespace {

constexpr int kBlockAttr = 37;
constexpr int kHintAttr = 33;
constexpr screen::ScreenPos kHintPos = {24, 10};
constexpr std::uint8_t kLeaveKey = 'z';

}  // namespace

const std::string& GlossaryBlock() {
  // Built at the first call and kept until the program ends, so the returned reference stays good
  // for callers that hold it.
  static const std::string block = screen::JoinLines(content::glossary_block, screen::BlockEnd::kUnterminated);
  return block;
}

ScreenId GlossaryScreen(Session& session) {
  screen::Console& con = session.console;
  screen::ClearScreen(con);
  screen::SetAttributes(con, kBlockAttr);
  screen::WriteText(con, GlossaryBlock());
  // Placed by its own row and column, so it does not depend on where the block's last line leaves
  // the cursor.
  screen::WriteAt(con, kHintAttr, kHintPos, content::glossary_hint[0]);
  // Any other key, 'Z' included, returns this screen's own id, and RunScreens draws it afresh.
  return screen::ReadKeyEcho(con) == kLeaveKey ? ScreenId::kMainMenu : ScreenId::kGlossary;
}

}  // namespace app
