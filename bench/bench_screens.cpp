#include "bench/bench_screens.h"

#include <array>

#include "app/menu_screens.h"
#include "quiz/quiz_screens.h"
#include "quiz/catalogue.h"
#include "quiz/item_screen.h"
#include "support/recording_console.h"

namespace bench {
namespace {

constexpr int kResultRunningScore = 40;  // S = 20: every item answered 1
constexpr std::size_t kItemEight = 7;

void DrawMainMenu(screen::Console& con) {
  screen::Session session{con};
  app::MainMenu(session);
}

void DrawGlossary(screen::Console& con) {
  screen::Session session{con};
  app::GlossaryScreen(session);
}

// The item as the question run shows it, from its clear to its answer prompts.
void DrawItemEight(screen::Console& con) { quiz::DrawItem(con, quiz::QuestionCatalogue()[kItemEight]); }

void DrawResult(screen::Console& con) {
  screen::Session session{con, kResultRunningScore};
  quiz::ScoreVerdict(session);
}

constexpr std::array<BenchScreen, 4> kScreens = {{
    {"main_menu", DrawMainMenu, '1'},
    {"glossary", DrawGlossary, 'z'},
    {"item_8", DrawItemEight, 0},
    {"result_s20", DrawResult, 0},
}};

}  // namespace

std::span<const BenchScreen> BenchScreens() { return kScreens; }

std::string ScreenBytes(const BenchScreen& screen) {
  screen::RecordingConsole con;  // no keys: the key read ends the recording
  try {
    screen.draw(con);
  } catch (const screen::InputClosed&) {
  }
  return con.output();
}

}  // namespace bench
