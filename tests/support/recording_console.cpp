#include "support/recording_console.h"

namespace screen {

std::uint8_t RecordingConsole::ReadKey() {
  if (next_key_ == keys_.size()) throw InputClosed();
  ++key_reads_;
  return static_cast<std::uint8_t>(keys_[next_key_++]);
}

void RecordingConsole::Pause() { pause_offsets_.push_back(output_.size()); }

}  // namespace screen
