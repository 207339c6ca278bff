// The diagnosis menu: the way into the knowledge check, and the one place that
// starts the score from zero.
#include <array>
#include <cstdint>

#include "app/menu_screens.h"
#include "content/content_tables.h"
#include "screen/block_text.h"
#include "screen/console_ops.h"
#include "screen/display_helpers.h"

namespace app {
namespace {

struct DiagnosisChoice {
  std::uint8_t key;
  ScreenId next;
};

// Keys are compared byte for byte, so 'A' does not match 'a'; a key not listed here shows the menu
// again.
constexpr std::array<DiagnosisChoice, 3> kDiagnosisChoices = {{
    {'a', ScreenId::kQuizRun},
    {'b', ScreenId::kGlossary},
    {'z', ScreenId::kMainMenu},
}};

struct PromptLine {
  screen::DisplayAttr attr;
  screen::ScreenPos pos;
};

// Entry i places content::diagnosis_prompts[i]. DiagnosisMenu indexes both with one counter, so
// the assert below stops the build if their sizes differ.
constexpr std::array<PromptLine, 2> kPromptLines = {{{32, {18, 20}}, {33, {20, 20}}}};
static_assert(kPromptLines.size() == content::diagnosis_prompts.size());

}  // namespace

ScreenId DiagnosisMenu(Session& session) {
  screen::Console& con = session.console;
  screen::ClearScreen(con);
  // Runs at every display, the repeat after an unlisted key included, so a run started with 'a'
  // begins at 0.
  session.running_score = 0;
  screen::SetAttributes(con, 0);
  // Joined at the first display and kept; later displays write the same string.
  static const std::string menu_block = screen::JoinLines(content::diagnosis_menu, screen::BlockEnd::kLineBreak);
  screen::WriteText(con, menu_block);
  screen::NewLine(con);
  for (std::size_t i = 0; i < kPromptLines.size(); ++i) {
    screen::PacedWriteAt(con, kPromptLines[i].attr, kPromptLines[i].pos, content::diagnosis_prompts[i]);
  }
  const std::uint8_t key = screen::ReadKeyEcho(con);
  for (const DiagnosisChoice& choice : kDiagnosisChoices) {
    if (choice.key == key) return choice.next;
  }
  // There is no retry loop here: returning its own id makes RunScreens call this function again,
  // which clears and redraws everything.
  screen::Beep(con);
  return ScreenId::kDiagnosisMenu;
}

}  // namespace app
