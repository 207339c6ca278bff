#include "terminal/gathered_output.h"

#include <utility>

namespace terminal {

GatheredOutput::GatheredOutput(TerminalEncoding encoding, BytesSink write_all, BytesSink keep_exit_bytes)
    : encoder_(encoding), write_all_(std::move(write_all)), keep_exit_bytes_(std::move(keep_exit_bytes)) {}

void GatheredOutput::Show(const ScreenModel& /*screen*/) {
  if (pending_.empty()) return;
  write_all_(pending_.view());
  pending_.clear();
}

void GatheredOutput::Repaint(const ScreenModel& screen) {
  pending_.clear();
  encoder_.EncodeScreen(screen, pending_);
}

void GatheredOutput::KeepWayOut(const WayOut& plan) {
  if (keep_exit_bytes_) keep_exit_bytes_(TerminalEncoder::ExitBytes(plan));
}

}  // namespace terminal
