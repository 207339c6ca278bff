#include "app/screen_map.h"

#include <array>

#include "app/screens.h"

namespace app {
namespace {

constexpr std::array<ScreenFunction, 8> kScreens = {
    MainMenu,            // kMainMenu
    PrefaceScreen,       // kPreface
    DiagnosisMenu,       // kDiagnosisMenu
    GlossaryScreen,      // kGlossary
    ClosingScreen,       // kClosing
    quiz::QuizRun,       // kQuizRun
    quiz::ScoreVerdict,  // kScoreVerdict
    quiz::ResultPrompt,  // kResultPrompt
};

}  // namespace

ScreenFunction ScreenFor(ScreenId id) {
  const auto index = static_cast<std::size_t>(id);
  return index < kScreens.size() ? kScreens[index] : nullptr;
}

int RunScreens(Session& session, ScreenId first) {
  for (ScreenId current = first; current != ScreenId::kEndProgram;) current = ScreenFor(current)(session);
  return 0;  // EndProgram: the exit status is always 0
}

int RunProgram(Session& session, const std::function<void()>& finish) {
  int status = 0;
  try {
    try {
      status = RunScreens(session);
    } catch (const screen::InputClosed&) {
      status = 0;
    }
    finish();
  } catch (const screen::OutputFailed&) {
    status = 1;
  }
  return status;
}

}  // namespace app
