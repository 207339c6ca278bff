#include "terminal/gathered_output.h"

#include <charconv>
#include <utility>

#include "terminal/screen_redraw.h"

namespace terminal {

GatheredOutput::GatheredOutput(TerminalEncoding encoding, BytesSink write_all)
    : translator_(encoding), own_(encoding), write_all_(std::move(write_all)) {}

void GatheredOutput::Screen(std::string_view bytes) {
  model_.Screen(bytes);
  translator_.Screen(bytes, pending_);
  DrawStandIns();
}

void GatheredOutput::Echo(std::uint8_t key) {
  model_.Echo(key);
  translator_.Echo(key, pending_);
  DrawStandIns();
}

// Today's terminals blank a whole double-width character when either half is
// written over; the old console kept the other half.
void GatheredOutput::DrawStandIns() {
  const std::vector<CellPos> lone = model_.TakeLoneHalves();
  if (lone.empty()) return;
  own_.Screen(StandInStream(model_, lone), pending_);
}

void GatheredOutput::Flush() {
  if (notice_shown_) {
    pending_.clear();
  } else if (!pending_.empty()) {
    write_all_(pending_);
    pending_.clear();
  }
}

void GatheredOutput::Finish(bool closing_note_shown) {
  translator_.Finish(pending_);
  closing_ = closing_note_shown;
  Flush();
}

void GatheredOutput::Repaint() {
  notice_shown_ = false;
  pending_.clear();
  own_.Screen(RepaintStream(model_), pending_);
}

void GatheredOutput::ShowSizeNotice(TerminalSize now) {
  std::string notice;
  own_.Screen(SizeNoticeStream(now), notice);
  write_all_(notice);
  notice_shown_ = true;
  pending_.clear();
  Flush();
}

std::string GatheredOutput::ExitBytes() const {
  std::string leave;
  const bool drawn_on = notice_shown_ || model_.cleared();
  if (!closing_ && drawn_on) {
    const int last_row = notice_shown_ ? kSizeNoticeRows : model_.LastDrawnRow();
    if (last_row == 0) {
      leave += "\x1b[H";  // nothing drawn: start at the top
    } else {
      char digits[12];
      leave += "\x1b[";
      leave.append(digits, std::to_chars(digits, digits + sizeof digits, last_row).ptr);
      leave += ";1H\r\n";  // the line below, scrolling if that was the last line
    }
  }
  leave += translator_.RestoreSequence();
  leave += "\x1b[0m";  // the terminal's own colours
  if (drawn_on) leave += "\x1b[J";  // for the rest of the screen, below the cursor, too
  return leave;
}

}  // namespace terminal
