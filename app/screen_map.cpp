#include "app/screen_map.h"

#include <array>
#include <cstdio>

#include "app/menu_screens.h"
#include "quiz/quiz_screens.h"

namespace app {
namespace {

struct ScreenEntry {
  ScreenId id;
  ScreenFunction function;
};

// Every screen with its id. The id is written beside its function, and the build
// checks that the table lists every id once, in the enum's order, so that adding or
// reordering a screen cannot pair an id with the wrong function.
constexpr std::array kScreens = {
    ScreenEntry{ScreenId::kMainMenu, MainMenu},
    ScreenEntry{ScreenId::kPreface, PrefaceScreen},
    ScreenEntry{ScreenId::kDiagnosisMenu, DiagnosisMenu},
    ScreenEntry{ScreenId::kGlossary, GlossaryScreen},
    ScreenEntry{ScreenId::kClosing, ClosingScreen},
    ScreenEntry{ScreenId::kQuizRun, quiz::QuizRun},
    ScreenEntry{ScreenId::kScoreVerdict, quiz::ScoreVerdict},
    ScreenEntry{ScreenId::kResultPrompt, quiz::ResultPrompt},
};

static_assert(screen::HoldsEveryScreenInOrder(kScreens),
              "kScreens must hold a function for every screen, in ScreenId order");

}  // namespace

ScreenFunction ScreenFor(ScreenId id) {
  const auto index = static_cast<std::size_t>(id);
  return index < kScreens.size() ? kScreens[index].function : nullptr;
}

void RunScreens(Session& session, ScreenId first, const ScreenStarted& started) {
  for (ScreenId current = first; current != ScreenId::kEndProgram;) {
    if (started) started(current);
    current = ScreenFor(current)(session);
  }
}

int RunProgram(Session& session, const std::function<void(bool closing_note_shown)>& finish,
               const ScreenStarted& started) {
  try {
    bool closing_note_shown = true;
    try {
      RunScreens(session, ScreenId::kMainMenu, started);
    } catch (const screen::InputClosed&) {
      closing_note_shown = false;
    }
    finish(closing_note_shown);
  } catch (const screen::OutputFailed& failed) {
    SayOutputFailed(failed.what());
    return 1;
  }
  return 0;
}

void SayOutputFailed(const char* reason) {
  std::fprintf(stderr, "soramine: cannot write to the terminal: %s\n", reason);
}

}  // namespace app
