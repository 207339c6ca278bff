#include "terminal/gathered_output.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace terminal {
namespace {

void AppendNumber(std::string& out, int value) {
  char digits[12];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The adapter's own text (the size notice) straight to the terminal, past the model.
class EncodeOnly : public TokenSink {
 public:
  EncodeOnly(TerminalEncoder& encoder, std::string& out) : encoder_(encoder), out_(out) {}
  void Take(const StreamToken& token) override { encoder_.Encode(token, out_); }

 private:
  TerminalEncoder& encoder_;
  std::string& out_;
};

// The adapter's own text into a screen of its own, for a console drawn by cells.
class ModelOnly : public TokenSink {
 public:
  explicit ModelOnly(ScreenModel& model) : model_(model) {}
  void Take(const StreamToken& token) override { model_.Apply(token); }

 private:
  ScreenModel& model_;
};

}  // namespace

GatheredOutput::GatheredOutput(TerminalEncoding encoding, BytesSink write_all)
    : encoder_(encoding), write_all_(std::move(write_all)) {}

void GatheredOutput::Take(const StreamToken& token) {
  model_.Apply(token);
  cells_changed_ = true;
  if (!notice_shown_ && !draw_cells_) encoder_.Encode(token, pending_);
}

void GatheredOutput::Write(std::string_view bytes) {
  reader_.Read(bytes, *this);
  DrawStandIns();
}

void GatheredOutput::Echo(std::uint8_t key) {
  reader_.ReadEcho(key, *this);
  DrawStandIns();
}

// Today's terminals blank a whole double-width character when either half is
// written over; the old console kept the other half.
void GatheredOutput::DrawStandIns() {
  if (!model_.has_lone_halves()) return;
  const std::vector<CellPos> lone = model_.TakeLoneHalves();
  if (!lone.empty() && !notice_shown_ && !draw_cells_) encoder_.EncodeStandIns(model_, lone, pending_);
}

void GatheredOutput::Flush() {
  if (draw_cells_) {
    FlushCells();
    return;
  }
  if (!pending_.empty()) {
    write_all_(pending_);
    pending_.clear();
  }
  model_.BellSent();
}

std::uint32_t GatheredOutput::ExitInputs() const {
  return static_cast<std::uint32_t>(model_.LastDrawnRow()) << 8 | std::uint32_t{closing_} << 4 |
         std::uint32_t{notice_shown_} << 3 | std::uint32_t{model_.cleared()} << 2 |
         std::uint32_t{model_.autowrap_off()} << 1 | std::uint32_t{model_.cursor_hidden()};
}

// The cells drawn, then the bell sounds; while the notice shows the screen waits.
void GatheredOutput::FlushCells() {
  if (notice_shown_ || (!cells_changed_ && cells_due_ == CellsDraw::kChanged)) return;
  draw_cells_(model_, cells_due_);
  model_.BellSent();
  cells_changed_ = false;
  cells_due_ = CellsDraw::kChanged;
}

void GatheredOutput::Finish(bool closing_note_shown) {
  reader_.Finish(*this);
  closing_ = closing_note_shown;
  if (draw_cells_) {
    FlushCells();
    cells_due_ = closing_note_shown ? CellsDraw::kLeaveAfterClosingNote : CellsDraw::kLeave;
    notice_shown_ = false;
  }
  Flush();
}

void GatheredOutput::Repaint() {
  notice_shown_ = false;
  pending_.clear();
  if (draw_cells_) {
    cells_due_ = CellsDraw::kWhole;
  } else {
    encoder_.EncodeScreen(model_, pending_);
  }
}

void GatheredOutput::SetSizeNoticeText(SizeNoticeText text) { std::copy(text.begin(), text.end(), notice_text_.begin()); }

// 画面が小さすぎます / 必要 80桁 24行 以上 / 現在 60桁 20行 / 広げると元の画面に戻ります
std::string GatheredOutput::SizeNoticeStream(TerminalSize now) const {
  enum Piece { kTooSmall, kNeeded, kNow, kColumns, kRowsWord, kOrMore, kComesBack };
  const auto size_line = [this](std::string& out, std::string_view label, TerminalSize size) {
    out += label;
    AppendNumber(out, size.cols);
    out += notice_text_[kColumns];
    AppendNumber(out, size.rows);
    out += notice_text_[kRowsWord];
  };
  std::string out = "\x1b[0m\x1b[2J";
  out += notice_text_[kTooSmall];
  out += "\r\n";
  size_line(out, notice_text_[kNeeded], kSizeNeeded);
  out += notice_text_[kOrMore];
  out += "\r\n";
  size_line(out, notice_text_[kNow], now);
  out += "\r\n";
  out += notice_text_[kComesBack];
  return out;
}

void GatheredOutput::ShowSizeNotice(TerminalSize now) {
  if (draw_cells_) {
    ScreenModel notice;
    StreamReader notice_reader;
    ModelOnly sink(notice);
    notice_reader.Read(SizeNoticeStream(now), sink);
    draw_cells_(notice, CellsDraw::kWhole);
    notice_shown_ = true;
    return;
  }
  std::string notice;
  StreamReader notice_reader;
  EncodeOnly sink(encoder_, notice);
  notice_reader.Read(SizeNoticeStream(now), sink);
  notice_reader.Finish(sink);
  pending_.clear();
  model_.BellSent();
  write_all_(notice);
  notice_shown_ = true;
  Flush();
}

const std::string& GatheredOutput::ExitBytes() const {
  if (draw_cells_) return exit_bytes_;  // a console drawn by cells takes no escape sequences: none
  const std::uint32_t inputs = ExitInputs();
  if (inputs == exit_bytes_made_from_) return exit_bytes_;
  exit_bytes_made_from_ = inputs;
  std::string& leave = exit_bytes_;
  leave.clear();
  const bool drawn_on = notice_shown_ || model_.cleared();
  if (!closing_ && drawn_on) {
    const int last_row = notice_shown_ ? kSizeNoticeRows : model_.LastDrawnRow();
    if (last_row == 0) {
      leave += "\x1b[H";  // nothing drawn: start at the top
    } else {
      leave += "\x1b[";
      AppendNumber(leave, last_row);
      leave += ";1H\r\n";  // the line below, scrolling if that was the last line
    }
  }
  leave += TerminalEncoder::RestoreModes(model_);
  leave += "\x1b[0m";  // the terminal's own colours
  if (drawn_on) leave += "\x1b[J";  // for the rest of the screen, below the cursor, too
  return leave;
}

}  // namespace terminal
