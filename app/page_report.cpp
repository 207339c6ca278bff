// The web entry's reports to its page (app/page_report.h).
#include "app/page_report.h"

#include <algorithm>
#include <string>

#include "quiz/catalogue.h"
#include "quiz/scoring.h"
#include "terminal/web/cp932_table.h"
#include "terminal/reading_text.h"

namespace app {
namespace {

using screen::ScreenId;

bool Takes(const PageKeySet& set, std::uint8_t key) {
  return std::any_of(set.keys.begin(), set.keys.end(),
                     [key](const PageKey& page_key) { return static_cast<std::uint8_t>(page_key.key) == key; });
}

void AppendKeys(std::string& json, std::span<const PageKey> keys) {
  json += '[';
  for (const PageKey& key : keys) {
    // A finished pair ends in ']', so '[' at the back means that no key has been added yet.
    if (json.back() != '[') json += ',';
    json += '[';
    AppendJsonString(json, std::string_view(&key.key, 1));
    json += ',';
    AppendJsonString(json, key.label);
    json += ']';
  }
  json += ']';
}

// One paragraph of an item's lines as its screen showed them: each line's closing
// blank dropped, Japanese run on, a line break beside ASCII read as a blank.
std::string Paragraph(const quiz::QuestionItem& item, quiz::LineKind kind) {
  std::string out;
  std::string line;
  for (const quiz::ItemLine& item_line : item.lines) {
    if (item_line.kind != kind || !terminal::cp932::ToUtf8(item_line.text, line)) continue;
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t last = line.find_last_not_of(' ');
    if (first == std::string::npos) continue;
    const std::string text = line.substr(first, last - first + 1);
    const auto ascii = [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; };
    // Each byte of a multi-byte UTF-8 character has its high bit set, so the two bytes at the join
    // are enough to tell ASCII from Japanese.
    if (!out.empty() && (ascii(out.back()) || ascii(text.front()))) out += ' ';
    out += text;
  }
  return out;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

// Resets what belongs to the starting screen before reporting it. The path is cleared at the main
// menu only, so keys 2 and a taken from there leave "2a" for the check.
void PageReport::Started(ScreenId id, const screen::Session& session) {
  screen_ = &PageScreenFor(id);
  shown_ = nullptr;
  if (id == ScreenId::kMainMenu) path_.clear();
  if (id == ScreenId::kQuizRun) {
    item_ = 1;
    known_.clear();
  }
  if (id == ScreenId::kScoreVerdict) score_ = quiz::UnderstandingScore(session.running_score);
  // The score set by the verdict screen is kept through the result prompt; on other screens -1
  // leaves it out of the report.
  if (id != ScreenId::kScoreVerdict && id != ScreenId::kResultPrompt) score_ = -1;
  Report(Chosen(nullptr), true);
}

void PageReport::Changed(const terminal::ScreenModel& model) {
  // With a single set or none, drawing cannot change the keys already reported at the start, so
  // the search of the screen is spared.
  if (screen_ != nullptr && screen_->key_sets.size() > 1) Report(Chosen(&model), false);
}

// Sends the key first, then, if the screen took it, the screen's state with the key counted in.
// The set is chosen by what the model shows at this moment, so the call must come before the
// screen draws its response.
void PageReport::KeyRead(std::uint8_t key, const terminal::ScreenModel& model) {
  if (screen_ == nullptr) return;
  const PageKeySet* set = Chosen(&model);
  const bool taken = set != nullptr && Takes(*set, key);
  std::string json = "{\"key\":";
  AppendJsonString(json, std::string_view(reinterpret_cast<const char*>(&key), 1));
  json += taken ? ",\"taken\":true}" : ",\"taken\":false}";
  send_(json);
  if (!taken) return;
  path_ += static_cast<char>(key);
  if (set->answers) {
    known_.push_back(key == static_cast<std::uint8_t>(set->keys.front().key));
    // The item moves on with the answer, not with the Enter after it: answering item 1 reports
    // item 2 at once. After the last answer it stays at kItemCount.
    item_ = std::min(item_ + 1, quiz::kItemCount);
  }
  // Sent even though the set is the same, because the path, and perhaps the item, has changed.
  Report(set, true);
}

void PageReport::Ended() {
  // With no screen, Changed and KeyRead do nothing until the next Started.
  screen_ = nullptr;
  shown_ = nullptr;
  path_.clear();
  std::string json = "{\"screen\":\"ended\",\"keys\":";
  AppendKeys(json, RestartKeys());
  json += ",\"path\":\"\"}";
  send_(json);
}

// Without a model (a screen just started, nothing drawn yet), a set with no prompt only.
const PageKeySet* PageReport::Chosen(const terminal::ScreenModel* model) const {
  // Needs a current screen: Started sets one first, and the other callers return early on null.
  for (const PageKeySet& set : screen_->key_sets) {
    if (set.prompt.empty() || (model != nullptr && terminal::ShowsText(*model, set.prompt))) return &set;
  }
  return nullptr;
}

void PageReport::Report(const PageKeySet* set, bool always) {
  // Sets are compared by address, which works because they live in constant tables; redrawing
  // under the same prompt then sends nothing.
  if (!always && set == shown_) return;
  shown_ = set;
  std::string json = "{\"screen\":";
  AppendJsonString(json, screen_->name);
  json += ",\"keys\":";
  AppendKeys(json, set != nullptr ? set->keys : std::span<const PageKey>{});
  json += ",\"path\":";
  AppendJsonString(json, path_);
  if (screen_->id == ScreenId::kQuizRun) json += ",\"item\":" + std::to_string(item_);
  if (score_ >= 0) {
    json += ",\"score\":" + std::to_string(score_) + ",\"unknown\":[";
    // Answers are stored from index 0 and items count from 1: known, unknown, known gives
    // "unknown":[2].
    for (std::size_t i = 0; i < known_.size(); ++i) {
      if (known_[i]) continue;
      if (json.back() != '[') json += ',';
      json += std::to_string(i + 1);
    }
    json += ']';
  }
  json += '}';
  send_(json);
}

std::uint8_t ReportingConsole::ReadKey() {
  // If this read throws, no key is reported.
  const std::uint8_t key = console_.ReadKey();
  report_.KeyRead(key, model_);
  return key;
}

void ReportingConsole::Pause() {
  // An empty function is tested for first, since calling one would throw.
  if (hurrying_ && hurrying_()) return;  // shown whole at the next key read
  console_.Pause();
}

std::string PageItemsJson() {
  std::string json = "[";
  for (const quiz::QuestionItem& item : quiz::QuestionCatalogue()) {
    // Only the opening bracket is there before the first item, so a longer string needs a comma.
    if (json.size() > 1) json += ',';
    json += "{\"n\":" + std::to_string(item.number) + ",\"explanation\":";
    AppendJsonString(json, Paragraph(item, quiz::LineKind::kExplanation));
    json += ",\"question\":";
    AppendJsonString(json, Paragraph(item, quiz::LineKind::kQuestion));
    json += '}';
  }
  json += ']';
  return json;
}

}  // namespace app
