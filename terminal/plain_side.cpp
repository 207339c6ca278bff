#include "terminal/plain_side.h"

#include "terminal/reading_text.h"
#include "terminal/utf8.h"

namespace terminal {

PlainSide::PlainSide(Platform& platform, TerminalEncoding encoding) : platform_(platform) {
  if (encoding != TerminalEncoding::kUtf8) to_terminal_.emplace(IconvName(encoding), "UTF-8");
}

void PlainSide::Show(const ScreenModel& screen) {
  text_ = ReadingText(screen);
  anew_ = anew_ || screen.cleared_since_shown();
  bells_ += screen.bells();
}

// An empty text, not a null view: the platforms copy it where a crash finds it.
void PlainSide::KeepWayOut(const WayOut& /*plan*/) { platform_.KeepExitBytes(""); }

void PlainSide::WriteComplete() {
  out_.assign(static_cast<std::size_t>(bells_), '\a');
  bells_ = 0;
  if ((anew_ || text_ != written_) && !text_.empty()) {
    if (wrote_) out_ += '\n';
    AppendInTerminalEncoding(text_, out_);
    out_ += '\n';
    written_ = text_;
    wrote_ = true;
  }
  anew_ = false;
  if (!out_.empty()) platform_.WriteAll(out_);
}

// The text's characters all come from CP932, which every terminal encoding can
// show; one that cannot be converted all the same is a '?'.
void PlainSide::AppendInTerminalEncoding(std::string_view utf8, std::string& out) {
  if (!to_terminal_) {
    out += utf8;
    return;
  }
  if (to_terminal_->Convert(utf8, scratch_)) {
    out += scratch_;
    return;
  }
  while (!utf8.empty()) {
    const std::size_t length = std::max<std::size_t>(DecodeUtf8(utf8).length, 1);
    out += to_terminal_->Convert(utf8.substr(0, length), scratch_) ? std::string_view(scratch_) : "?";
    utf8.remove_prefix(std::min(length, utf8.size()));
  }
}

}  // namespace terminal
