// The console on a real terminal (or a pipe and a file): the screens' stream goes
// through the OutputTranslator, keys through the KeyDecoder. Output is gathered
// and reaches the terminal in one write before every pause, every key read and
// the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "screen/console.h"
#include "screen/gathered_output.h"
#include "screen/key_decoder.h"
#include "screen/terminal_modes.h"

namespace screen {

// The wait after each two-byte step of paced output. 5 ms is one full-width
// character every 5 ms: quick enough that the longest paced screen, the preface
// with about 420 steps, is complete in about two seconds, slow enough that the
// text is still seen to type itself in, line by line, as it did on the old console.
inline constexpr std::chrono::milliseconds kPaceStep{5};

class TerminalConsole : public Console {
 public:
  TerminalConsole(int in_fd, int out_fd, TerminalEncoding encoding, std::chrono::nanoseconds pace_step,
                  TerminalModes* modes);

  void Write(std::string_view bytes) override;
  void Echo(std::uint8_t key) override;
  std::uint8_t ReadKey() override;
  void Pause() override;

  // Sends what is still gathered; the last thing before the program ends.
  void Finish();

  std::size_t writes() const { return writes_; }

 private:
  void Flush() { output_.Flush(); }
  void WriteAll(std::string_view bytes);
  void FillKeys();

  int in_fd_;
  int out_fd_;
  std::chrono::nanoseconds pace_step_;
  GatheredOutput output_;
  KeyDecoder decoder_;
  std::string keys_;
  std::size_t next_key_ = 0;
  std::size_t writes_ = 0;
  std::chrono::steady_clock::time_point next_step_{};  // when the current paced step ends
};

}  // namespace screen
