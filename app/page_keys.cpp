/*
 * Holds, in constant tables, the keys each screen takes with their labels, and looks up a screen's
 * entry by its id. Key lists are grouped into sets, and a set with an empty prompt applies
 * whatever the screen shows. What is handed out refers into these tables, so it stays valid while
 * the program runs, and a set's address can stand for the set.
 */
#include "app/page_keys.h"

#include <array>

#include "content/content_tables.h"

namespace app {
namespace {

using screen::ScreenId;

constexpr std::array<PageKey, 4> kMainMenuKeys = {{
    {'1', "まえがき"}, {'2', "知識の確認（20問）"}, {'3', "用語解説"}, {'4', "終了"}}};
constexpr std::array<PageKey, 1> kPrefaceKeys = {{{'\r', "メニューへ"}}};
constexpr std::array<PageKey, 3> kDiagnosisKeys = {{{'a', "20問を始める"}, {'b', "用語解説"}, {'z', "メニューへ"}}};
constexpr std::array<PageKey, 1> kGlossaryKeys = {{{'z', "メニューへ"}}};
// The order matters: the first key is the one that counts as known.
constexpr std::array<PageKey, 2> kAnswerKeys = {{{'1', "知っている"}, {'0', "知らない"}}};
constexpr std::array<PageKey, 1> kNextQuestionKeys = {{{'\r', "次の質問"}}};
constexpr std::array<PageKey, 2> kResultKeys = {{{'t', "用語解説"}, {'w', "メニューへ"}}};
constexpr std::array<PageKey, 1> kRestartKeys = {{{'\r', "最初から"}}};

constexpr std::array<PageKeySet, 1> kMainMenuSets = {{{{}, kMainMenuKeys, false}}};
constexpr std::array<PageKeySet, 1> kPrefaceSets = {{{{}, kPrefaceKeys, false}}};
constexpr std::array<PageKeySet, 1> kDiagnosisSets = {{{{}, kDiagnosisKeys, false}}};
constexpr std::array<PageKeySet, 1> kGlossarySets = {{{{}, kGlossaryKeys, false}}};
// An item asks for its answer, then (before the next item) for Enter.
constexpr std::array<PageKeySet, 2> kQuizSets = {{
    {content::quiz_next_question_prompt[0], kNextQuestionKeys, false},
    {content::quiz_answer_prompt[0], kAnswerKeys, true},
}};
constexpr std::array<PageKeySet, 1> kResultSets = {{{{}, kResultKeys, false}}};

// In ScreenId order, checked below as the screen map is.
constexpr std::array kPageScreens = {
    PageScreen{ScreenId::kMainMenu, "main-menu", kMainMenuSets},
    PageScreen{ScreenId::kPreface, "preface", kPrefaceSets},
    PageScreen{ScreenId::kDiagnosisMenu, "diagnosis-menu", kDiagnosisSets},
    PageScreen{ScreenId::kGlossary, "glossary", kGlossarySets},
    PageScreen{ScreenId::kClosing, "closing", {}},
    PageScreen{ScreenId::kQuizRun, "quiz-item", kQuizSets},
    PageScreen{ScreenId::kScoreVerdict, "result", kResultSets},
    PageScreen{ScreenId::kResultPrompt, "result", kResultSets},
};

// PageScreenFor uses the id's value as the index, so an entry out of place would give a screen
// another one's name and keys.
static_assert(screen::HoldsEveryScreenInOrder(kPageScreens),
              "kPageScreens must hold an entry for every screen, in ScreenId order");

}  // namespace

const PageScreen& PageScreenFor(screen::ScreenId id) {
  // An id past the table falls back to entry 0, the main menu.
  const auto index = static_cast<std::size_t>(id);
  return kPageScreens[index < kPageScreens.size() ? index : 0];
}

std::span<const PageKey> RestartKeys() { return kRestartKeys; }

}  // namespace app
