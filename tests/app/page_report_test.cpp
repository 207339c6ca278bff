// The web entry's reports to its page (app/page_report): the screens run on a
// recording console whose output also feeds a screen model, as the page's does.
#include "app/page_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screen_map.h"
#include "support/recording_console.h"
#include "support/model_feed.h"
#include "terminal/screen_model.h"

namespace {

using screen::ScreenId;

// The recording console, with the screen model the page's reports read.
class ModelConsole : public screen::Console {
 public:
  explicit ModelConsole(std::string keys) : recording_(std::move(keys)), feed_(model_) {}
  void Write(std::string_view bytes) override {
    recording_.Write(bytes);
    feed_.Write(bytes);
  }
  void Echo(std::uint8_t key) override {
    recording_.Echo(key);
    feed_.Echo(key);
  }
  std::uint8_t ReadKey() override { return recording_.ReadKey(); }
  void Pause() override { ++pauses_; }
  const terminal::ScreenModel& model() const { return model_; }
  int pauses() const { return pauses_; }

 private:
  screen::RecordingConsole recording_;
  terminal::ScreenModel model_;
  testing_support::ModelFeed feed_;
  int pauses_ = 0;
};

struct Reports {
  std::vector<std::string> reports;
  bool Has(const std::string& piece) const {
    for (const auto& report : reports) {
      if (report.find(piece) != std::string::npos) return true;
    }
    return false;
  }
};

// The screens from `first` on the keys, every report kept, until the keys run out.
Reports RunScreens(ScreenId first, const std::string& keys) {
  Reports run;
  ModelConsole console(keys);
  app::PageReport report([&run](const std::string& json) { run.reports.push_back(json); });
  app::ReportingConsole reported(console, console.model(), report);
  screen::Session session{reported};
  try {
    app::RunScreens(session, first, [&](ScreenId id) { report.Started(id, session); });
  } catch (const std::exception&) {
    // the keys ran out
  }
  return run;
}

// Items 4, 8, 12, 16 and 20 answered 0, the rest 1, with Enter before items 2..20.
std::string Answers() {
  std::string keys;
  for (int item = 1; item <= 20; ++item) keys += std::string(item > 1 ? "\r" : "") + (item % 4 == 0 ? "0" : "1");
  return keys;
}

TEST(PageReport, TellsTheItemAndAfterTheLastAnswerTheScoreAndTheItemsAnswered0) {
  const Reports run = RunScreens(ScreenId::kMainMenu, "2a" + Answers());
  EXPECT_TRUE(run.Has("{\"screen\":\"diagnosis-menu\",\"keys\":[[\"a\",")) << run.reports.front();
  for (int item = 1; item <= 20; ++item) EXPECT_TRUE(run.Has("\"item\":" + std::to_string(item) + "}")) << item;
  EXPECT_FALSE(run.Has("\"item\":21"));
  EXPECT_TRUE(run.Has("{\"screen\":\"result\",\"keys\":[[\"t\",\"用語解説\"],[\"w\",\"メニューへ\"]]"));
  EXPECT_TRUE(run.Has(",\"score\":15,\"unknown\":[4,8,12,16,20]}"));
  // Every key the screens took is on the way from the main menu, Enter as JSON spells it.
  EXPECT_TRUE(run.Has("\"path\":\"2a1\\u000d1\\u000d1\\u000d0\\u000d1"));
}

TEST(PageReport, AKeyAScreenDoesNotTakeIsToldAndChangesNothing) {
  // x at item 1's answer: a wrong key, item 1 again; then 1: item 2's prompt; z there: wrong again.
  const Reports run = RunScreens(ScreenId::kQuizRun, "x1z\r");
  const std::vector<std::string> keys = [&run] {
    std::vector<std::string> out;
    for (const auto& report : run.reports) {
      if (report.starts_with("{\"key\"")) out.push_back(report);
    }
    return out;
  }();
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(keys[0], "{\"key\":\"x\",\"taken\":false}");
  EXPECT_EQ(keys[1], "{\"key\":\"1\",\"taken\":true}");
  EXPECT_EQ(keys[2], "{\"key\":\"z\",\"taken\":false}");
  EXPECT_EQ(keys[3], "{\"key\":\"\\u000d\",\"taken\":true}");
  EXPECT_TRUE(run.Has("\"path\":\"1\",\"item\":2}"));
  EXPECT_FALSE(run.Has("\"path\":\"x"));
}

TEST(PageReport, TheWayFromTheMenuStartsAfreshAtEveryMenu) {
  const Reports run = RunScreens(ScreenId::kMainMenu, "3z1");
  EXPECT_TRUE(run.Has("{\"screen\":\"glossary\",\"keys\":[[\"z\",\"メニューへ\"]],\"path\":\"3\"}"));
  EXPECT_TRUE(run.Has("{\"screen\":\"preface\",\"keys\":[[\"\\u000d\",\"メニューへ\"]],\"path\":\"1\"}"));
  EXPECT_TRUE(run.Has("{\"screen\":\"main-menu\",\"keys\":[[\"1\",\"まえがき\"],[\"2\",\"知識の確認（20問）\"],"
                      "[\"3\",\"用語解説\"],[\"4\",\"終了\"]],\"path\":\"\"}"));
}

TEST(PageReport, EndedOffersEnterAndForgetsTheWay) {
  std::vector<std::string> reports;
  app::PageReport report([&reports](const std::string& json) { reports.push_back(json); });
  report.Ended();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "{\"screen\":\"ended\",\"keys\":[[\"\\u000d\",\"最初から\"]],\"path\":\"\"}");
}

TEST(ReportingConsole, PacedTextComesWithoutItsPaceWhileThePageHurries) {
  ModelConsole console("");
  app::PageReport report([](const std::string&) {});
  bool hurry = true;
  app::ReportingConsole reported(console, console.model(), report, [&hurry] { return hurry; });
  reported.Pause();
  EXPECT_EQ(console.pauses(), 0);
  hurry = false;
  reported.Pause();
  EXPECT_EQ(console.pauses(), 1);
}

TEST(PageItemsJson, EachItemAsItsScreenShowedIt) {
  const std::string json = app::PageItemsJson();
  EXPECT_TRUE(json.starts_with("[{\"n\":1,\"explanation\":\"１．胆石症の知識についてお尋ねいたします。\","
                               "\"question\":\"胆石症という病気を知っていますか？\"}"))
      << json.substr(0, 200);
  // Lines run on without their closing blanks; a question over two lines is one.
  EXPECT_NE(json.find("\"question\":\"胆石による身体の反応や胆じゅうの変化を調べる検査を知っていますか？\""),
            std::string::npos);
  EXPECT_NE(json.find("{\"n\":20,\"explanation\":\"２０．"), std::string::npos);
  EXPECT_EQ(json.find("【最終】"), std::string::npos) << "the heading is no part of the explanation";
  EXPECT_EQ(json.find(" \""), std::string::npos) << "no text ends in a blank";
}

}  // namespace
