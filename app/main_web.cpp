// Program entry in a browser page: the screens on the page's terminal. A page is
// not closed by its program, so after the closing note the note stays, the page
// says how to start again, and Enter starts the program again from its first screen.
// The page also learns which screen runs (for its keys) and reads the screen as text.
#include <memory>
#include <string>
#include <utility>

#include "app/screen_map.h"
#include "content/content_tables.h"
#include "terminal/console_core.h"
#include "terminal/pace_step.h"
#include "terminal/web/web_platform.h"

namespace {

// Other keys typed after the end are let go.
void WaitForEnter(terminal::ConsolePlatform& keys) {
  std::string input;
  while (input.find('\r') == std::string::npos) {
    input.clear();
    keys.ReadInput(input);
  }
}

}  // namespace

int main() {
  terminal::WebPlatform page;
  for (;;) {
    // The way out undoes the modes the screens changed, as any terminal gets back at the end.
    auto platform = std::make_unique<terminal::WebPlatform>();
    terminal::WebPlatform& screen_page = *platform;
    terminal::ConsoleCore console(std::move(platform), terminal::TerminalEncoding::kUtf8, terminal::kPaceStep);
    console.SetSizeNoticeText(content::size_notice);
    screen_page.Follow(&console.screen_model());
    screen::Session session{console};
    app::RunProgram(
        session, [&console](bool closing_note_shown) { console.Finish(closing_note_shown); },
        [](app::ScreenId id) { terminal::ShowScreen(static_cast<int>(id)); });
    terminal::ShowEnded(true);
    WaitForEnter(page);
    terminal::ShowEnded(false);
  }
}
