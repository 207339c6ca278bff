// Program entry in a browser page: the screens on the page's terminal. A page is
// not closed by its program, so after the closing note the note stays, the page
// says how to start again, and Enter starts the program again from its first screen.
// The page is told what the program knows beside each screen (app/page_report):
// its name and keys, the item, each key read, the result; and it reads the screen as text.
#include <memory>
#include <string>
#include <utility>

#include "app/page_report.h"
#include "app/screen_map.h"
#include "content/content_tables.h"
#include "terminal/console_core.h"
#include "terminal/pace_step.h"
#include "terminal/web/web_platform.h"

namespace {

// Other keys typed after the end are let go.
void WaitForEnter(terminal::Platform& keys) {
  std::string input;
  while (input.find('\r') == std::string::npos) {
    input.clear();
    keys.ReadInput(input);
  }
}

}  // namespace

int main() {
  terminal::WebPlatform page;
  app::PageReport report([](const std::string& json) { terminal::TellPage(json); });
  terminal::GiveItems(app::PageItemsJson());
  for (;;) {
    // Each run starts from a fresh console core and screen model; at its end the
    // core writes its exit bytes (the terminal's own colours back) to the page.
    auto platform = std::make_unique<terminal::WebPlatform>();
    terminal::WebPlatform& screen_page = *platform;
    terminal::ConsoleCore console(std::move(platform), terminal::TerminalEncoding::kUtf8, terminal::kPaceStep);
    console.SetSizeNoticeText(content::size_notice);
    screen_page.Follow(&console.screen_model(),
                       [&report](const terminal::ScreenModel& model) { report.Changed(model); });
    app::ReportingConsole reported(console, console.screen_model(), report, terminal::PageHurries);
    screen::Session session{reported};
    app::RunProgram(
        session, [&console](bool closing_note_shown) { console.Finish(closing_note_shown); },
        [&report, &session](app::ScreenId id) { report.Started(id, session); });
    terminal::ShowEnded(true);
    report.Ended();
    WaitForEnter(page);
    terminal::ShowEnded(false);
  }
}
