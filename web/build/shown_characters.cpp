// Every character the program shows on a page, as the page's terminal gets it:
// the screens run through the web build's own console core and Shift_JIS
// converter with keys that visit every screen and every result band, and each
// character of the UTF-8 that comes out is printed once (the font's subset is cut
// from this, so the screens' own Shift_JIS bytes, the frames' star among them, are
// in it as well as the content tables' texts).
//   node shown_characters.js > shown.txt
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "app/screen_map.h"
#include "content/content_tables.h"
#include "terminal/console_core.h"
#include "terminal/platform.h"
#include "terminal/utf8.h"

namespace {

// Keys that walk through every screen: the preface, the glossary both ways, the
// diagnosis menu, wrong keys, and a whole check for each band of the result
// (scores 0, 2, 4, 8, 12, 16, 20), then the closing note.
std::string WalkKeys() {
  std::string keys = "x1\r3z2x2b z2z";
  for (const int score : {0, 2, 4, 8, 12, 16, 20}) {
    keys += "2a";
    for (int item = 1; item <= 20; ++item) {
      if (item > 1) keys += '\r';
      keys += item <= score ? '1' : '0';
    }
    keys += "xw";
  }
  return keys + "2a1\r0\r1" + "\x1b" + "4";
}

class Recording : public terminal::Platform {
 public:
  explicit Recording(std::string keys, std::string& out) : keys_(std::move(keys)), out_(out) {}
  void WriteAll(std::string_view bytes) override { out_ += bytes; }
  bool ReadInput(std::string& bytes) override {
    if (next_ >= keys_.size()) return false;
    bytes += keys_[next_++];
    return true;
  }
  InputWait WaitForInput(std::chrono::nanoseconds) override {
    return next_ < keys_.size() ? InputWait::kReady : InputWait::kNone;
  }
  void SleepUntil(std::chrono::steady_clock::time_point) override {}

 private:
  std::string keys_;
  std::size_t next_ = 0;
  std::string& out_;
};

}  // namespace

int main() {
  std::string shown;
  {
    terminal::ConsoleCore console(std::make_unique<Recording>(WalkKeys(), shown), terminal::TerminalEncoding::kUtf8,
                                  std::chrono::nanoseconds(0));
    console.SetSizeNoticeText(content::size_notice);
    screen::Session session{console};
    if (app::RunProgram(session, [&console](bool closing_note_shown) { console.Finish(closing_note_shown); }) != 0) {
      std::fputs("shown_characters: the screens could not be shown\n", stderr);
      return 1;
    }
  }
  // Characters once each; escape sequences carry only ASCII, which the font keeps whole.
  std::set<std::string> characters;
  for (std::size_t i = 0; i < shown.size();) {
    const std::size_t length = terminal::Utf8SequenceLength(static_cast<std::uint8_t>(shown[i]));
    const std::size_t take = length == 0 || i + length > shown.size() ? 1 : length;
    if (static_cast<unsigned char>(shown[i]) >= 0x80) characters.insert(shown.substr(i, take));
    i += take;
  }
  for (const std::string& character : characters) std::fputs(character.c_str(), stdout);
  std::fputs("\n", stdout);
  return 0;
}
