// A console that keeps everything the screens send and plays keys from a script:
// the screens' exact bytes without a terminal, and no real waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console.h"

namespace screen {

class RecordingConsole : public Console {
 public:
  explicit RecordingConsole(std::string keys = {}) : keys_(std::move(keys)) {}

  void Write(std::string_view bytes) override { output_ += bytes; }
  // The echo as the console shows it: the key's byte, Enter as a carriage return.
  void Echo(std::uint8_t key) override { output_ += static_cast<char>(key); }
  std::uint8_t ReadKey() override;
  void Pause() override;

  const std::string& output() const { return output_; }
  // Output offset at each pause, in order: what each paced step had written by then.
  const std::vector<std::size_t>& pause_offsets() const { return pause_offsets_; }
  std::size_t pauses() const { return pause_offsets_.size(); }
  std::size_t key_reads() const { return key_reads_; }
  std::size_t keys_left() const { return keys_.size() - next_key_; }

 private:
  std::string output_;
  std::string keys_;
  std::size_t next_key_ = 0;
  std::size_t key_reads_ = 0;
  std::vector<std::size_t> pause_offsets_;
};

}  // namespace screen
