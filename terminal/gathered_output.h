// What every terminal console shares: the screens' bytes translated for the
// terminal and gathered until a point where a person could see them, and the
// bytes that undo the terminal's changed modes kept up to date for the mode owner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "terminal/output_translator.h"

namespace terminal {

class GatheredOutput {
 public:
  // write_all sends every byte or throws OutputFailed; on_restore receives the
  // restore bytes whenever they change.
  using BytesSink = std::function<void(std::string_view)>;
  GatheredOutput(TerminalEncoding encoding, BytesSink write_all, BytesSink on_restore);

  void Screen(std::string_view bytes) { translator_.Screen(bytes, pending_); }
  void Echo(std::uint8_t key) { translator_.Echo(key, pending_); }
  // Sends what is gathered (one write, if anything is).
  void Flush();
  // The end of output: what is still held is settled, then sent.
  void Finish();

 private:
  OutputTranslator translator_;
  BytesSink write_all_;
  BytesSink on_restore_;
  std::string pending_;
  std::string restore_sent_;
};

}  // namespace terminal
