// The page's row of keys (app/page_keys) against the screens themselves: every
// key a screen's entry lists is one that screen takes, and each prompt a key set
// waits for is one the screen draws.
#include "app/page_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "app/screen_map.h"
#include "support/recording_console.h"

namespace {

using app::PageScreenFor;
using screen::RecordingConsole;
using screen::ScreenId;
using screen::Session;

// The screens that read their keys themselves, each key set at any time.
class PageKeysTest : public testing::TestWithParam<ScreenId> {};

TEST_P(PageKeysTest, EachKeyLeadsToAnotherScreen) {
  const app::PageScreen& page = PageScreenFor(GetParam());
  EXPECT_EQ(page.id, GetParam());
  ASSERT_EQ(page.key_sets.size(), 1u);
  EXPECT_TRUE(page.key_sets[0].prompt.empty());
  ASSERT_FALSE(page.key_sets[0].keys.empty());
  for (const app::PageKey& key : page.key_sets[0].keys) {
    RecordingConsole con(std::string(1, key.key));
    Session session{con};
    const ScreenId next = app::ScreenFor(GetParam())(session);
    EXPECT_NE(next, GetParam()) << page.name << ": key " << key.key;
    EXPECT_EQ(con.keys_left(), 0u);
    EXPECT_FALSE(key.label.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PageKeysTest,
                         testing::Values(ScreenId::kMainMenu, ScreenId::kPreface, ScreenId::kDiagnosisMenu,
                                         ScreenId::kGlossary, ScreenId::kResultPrompt));

TEST(PageKeys, AnItemsTwoPromptsAreTheOnesItDrawsAndTheirKeysAnswerIt) {
  const app::PageScreen& page = PageScreenFor(ScreenId::kQuizRun);
  ASSERT_EQ(page.key_sets.size(), 2u);
  const auto& next_question = page.key_sets[0];
  const auto& answers = page.key_sets[1];
  ASSERT_EQ(next_question.keys.size(), 1u);
  int scores[2] = {};
  for (int i = 0; i < 2; ++i) {
    const char answer = answers.keys[static_cast<std::size_t>(i)].key;
    std::string keys(1, answer);
    for (int item = 2; item <= 20; ++item) keys += std::string(1, next_question.keys[0].key) + answer;
    RecordingConsole con(keys);
    Session session{con};
    EXPECT_EQ(app::ScreenFor(ScreenId::kQuizRun)(session), ScreenId::kScoreVerdict);
    EXPECT_EQ(con.keys_left(), 0u);
    for (const auto& set : page.key_sets) EXPECT_NE(con.output().find(set.prompt), std::string::npos);
    scores[i] = session.running_score;
  }
  EXPECT_GT(scores[0], scores[1]) << "the first answer key is the one that knows";
}

TEST(PageKeys, EveryScreenHasAnEntryUnderItsOwnId) {
  for (int id = 0; id < static_cast<int>(ScreenId::kEndProgram); ++id) {
    EXPECT_EQ(PageScreenFor(static_cast<ScreenId>(id)).id, static_cast<ScreenId>(id));
    EXPECT_FALSE(PageScreenFor(static_cast<ScreenId>(id)).name.empty());
  }
  ASSERT_EQ(app::RestartKeys().size(), 1u);
  EXPECT_EQ(app::RestartKeys()[0].key, '\r');
}

}  // namespace
