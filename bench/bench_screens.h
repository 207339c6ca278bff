// The four screens the benchmarks draw, each as a draw function and as the
// Shift_JIS bytes it writes before it waits for a key.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "screen/console.h"

namespace bench {

struct BenchScreen {
  const char* name;
  void (*draw)(screen::Console& con);  // draws the whole screen; reads at most one key
  std::uint8_t leave_key;               // the key that read returns, so the screen ends
};

// Main menu, glossary, knowledge-check item 8, result screen for S = 20.
std::span<const BenchScreen> BenchScreens();

// Everything the screen writes before its key read (or before it returns).
std::string ScreenBytes(const BenchScreen& screen);

// A console that only hands out the same key and drops everything else: the
// screens' own cost without any output path.
class FixedKeyConsole : public screen::Console {
 public:
  explicit FixedKeyConsole(std::uint8_t key) : key_(key) {}
  void Write(std::string_view) override {}
  void Echo(std::uint8_t) override {}
  std::uint8_t ReadKey() override { return key_; }
  void Pause() override {}

 private:
  std::uint8_t key_;
};

}  // namespace bench
