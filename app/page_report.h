// What a page around the program is told beside each screen, all of it what the
// program knows: the screen's name and the keys it takes now (app/page_keys),
// which of the 20 items the check is at, each key the program read and whether
// that screen took it, the keys that led from the main menu to the screen now
// (a reloaded page types them again), and after the 20th answer the score and the
// items answered 0. Each report is one JSON object.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/page_keys.h"
#include "screen/console.h"
#include "screen/screen_flow.h"
#include "terminal/screen_model.h"

namespace app {

class PageReport {
 public:
  using Send = std::function<void(const std::string& json)>;
  explicit PageReport(Send send) : send_(std::move(send)) {}

  // A screen starts (nothing of it drawn yet).
  void Started(screen::ScreenId id, const screen::Session& session);
  // What the screen shows has changed: its key set may have.
  void Changed(const terminal::ScreenModel& model);
  // The program has read `key` with `model` on the screen.
  void KeyRead(std::uint8_t key, const terminal::ScreenModel& model);
  // The program has ended: Enter starts it again.
  void Ended();

 private:
  const PageKeySet* Chosen(const terminal::ScreenModel* model) const;
  void Report(const PageKeySet* set, bool always);

  Send send_;
  const PageScreen* screen_ = nullptr;
  const PageKeySet* shown_ = nullptr;
  std::string path_;         // the keys taken since the main menu last started
  int item_ = 0;             // 1..20 on the check's screens
  std::vector<bool> known_;  // the check's answers so far, true for 1
  int score_ = -1;           // on the result screen: the items answered 1
};

// The screens' console with every key read told to a report, the screen model
// as the key was read beside it. While `hurrying` says so, paced text comes
// without its pace (a page that types a reloaded check in again).
class ReportingConsole : public screen::Console {
 public:
  ReportingConsole(screen::Console& console, const terminal::ScreenModel& model, PageReport& report,
                   std::function<bool()> hurrying = {})
      : console_(console), model_(model), report_(report), hurrying_(std::move(hurrying)) {}

  void Write(std::string_view bytes) override { console_.Write(bytes); }
  void Echo(std::uint8_t key) override { console_.Echo(key); }
  std::uint8_t ReadKey() override;
  void Pause() override;

 private:
  screen::Console& console_;
  const terminal::ScreenModel& model_;
  PageReport& report_;
  std::function<bool()> hurrying_;
};

// The 20 items as the page shows them again beside the result, each as its
// screen showed it: [{"n":1,"explanation":"…","question":"…"}, …], in UTF-8.
std::string PageItemsJson();

// A JSON string of UTF-8 text, with control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace app
