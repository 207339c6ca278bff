#include "terminal/gathered_output.h"

#include <utility>

namespace terminal {

GatheredOutput::GatheredOutput(TerminalEncoding encoding, BytesSink write_all, BytesSink on_restore)
    : translator_(encoding), write_all_(std::move(write_all)), on_restore_(std::move(on_restore)) {}

void GatheredOutput::Flush() {
  if (!pending_.empty()) {
    write_all_(pending_);
    pending_.clear();
  }
  std::string restore = translator_.RestoreSequence();
  if (restore != restore_sent_) {
    on_restore_(restore);
    restore_sent_ = std::move(restore);
  }
}

void GatheredOutput::Finish() {
  translator_.Finish(pending_);
  Flush();
}

}  // namespace terminal
