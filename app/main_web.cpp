// Program entry in a browser page: the screens on the page's terminal. A page is
// not closed by its program, so after the closing note the note stays, the page
// says how to start again, and Enter starts the program again from its first screen.
// The page is told each screen's name and the keys it takes now (app/page_keys),
// and reads the screen as text.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/page_keys.h"
#include "app/screen_map.h"
#include "content/content_tables.h"
#include "terminal/console_core.h"
#include "terminal/pace_step.h"
#include "terminal/web/reading_text.h"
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

std::vector<terminal::ScreenKey> ScreenKeys(std::span<const app::PageKey> keys) {
  std::vector<terminal::ScreenKey> out;
  for (const app::PageKey& key : keys) out.push_back({key.key, key.label});
  return out;
}

// Tells the page the screen and the keys of its first key set whose prompt shows,
// each time that choice changes (an item asks for its answer, then for Enter).
class KeyReport {
 public:
  void Start(app::ScreenId id) {
    screen_ = &app::PageScreenFor(id);
    shown_ = nullptr;
    Report(Chosen(nullptr), true);
  }
  void Changed(const terminal::ScreenModel& model) {
    if (screen_ != nullptr && screen_->key_sets.size() > 1) Report(Chosen(&model), false);
  }
  void Ended() {
    screen_ = nullptr;
    shown_ = nullptr;
    terminal::ShowScreen("ended", ScreenKeys(app::RestartKeys()));
  }

 private:
  // Without a model (a screen just started, nothing drawn yet), a set with no prompt only.
  const app::PageKeySet* Chosen(const terminal::ScreenModel* model) const {
    for (const app::PageKeySet& set : screen_->key_sets) {
      if (set.prompt.empty() || (model != nullptr && terminal::ShowsText(*model, set.prompt))) return &set;
    }
    return nullptr;
  }
  void Report(const app::PageKeySet* set, bool always) {
    if (!always && set == shown_) return;
    shown_ = set;
    terminal::ShowScreen(screen_->name, set != nullptr ? ScreenKeys(set->keys) : std::vector<terminal::ScreenKey>{});
  }

  const app::PageScreen* screen_ = nullptr;
  const app::PageKeySet* shown_ = nullptr;
};

}  // namespace

int main() {
  terminal::WebPlatform page;
  KeyReport keys;
  for (;;) {
    // Each run starts from a fresh console core and screen model; at its end the
    // core writes its exit bytes (the terminal's own colours back) to the page.
    auto platform = std::make_unique<terminal::WebPlatform>();
    terminal::WebPlatform& screen_page = *platform;
    terminal::ConsoleCore console(std::move(platform), terminal::TerminalEncoding::kUtf8, terminal::kPaceStep);
    console.SetSizeNoticeText(content::size_notice);
    screen_page.Follow(&console.screen_model(), [&keys](const terminal::ScreenModel& model) { keys.Changed(model); });
    screen::Session session{console};
    app::RunProgram(
        session, [&console](bool closing_note_shown) { console.Finish(closing_note_shown); },
        [&keys](app::ScreenId id) { keys.Start(id); });
    terminal::ShowEnded(true);
    keys.Ended();
    WaitForEnter(page);
    terminal::ShowEnded(false);
  }
}
