// The console the screens talk to: a byte stream out (Shift_JIS text and escape
// sequences, exactly as the screens produce it) and one key byte at a time in.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace screen {

// The console's two double-width line pieces, Shift_JIS codes that no code page
// has: the console draws them, whatever the terminal's encoding.
inline constexpr std::uint16_t kFramePieceHorizontal = 0x86A2;
inline constexpr std::uint16_t kFramePieceVertical = 0x86A4;

// Thrown by ReadKey when no key can ever come again (end of input).
struct InputClosed : std::runtime_error {
  InputClosed() : std::runtime_error("input closed") {}
};

// Thrown when the terminal can no longer take output (hang-up, closed stdout).
struct OutputFailed : std::runtime_error {
  explicit OutputFailed(const char* what) : std::runtime_error(what) {}
};

class Console {
 public:
  virtual ~Console() = default;

  // Screen bytes, written unchanged at the cursor.
  virtual void Write(std::string_view bytes) = 0;
  // Shows a key the user typed at the cursor (the echo of a key read).
  virtual void Echo(std::uint8_t key) = 0;
  // Waits for one key byte; everything written so far is on the screen first.
  virtual std::uint8_t ReadKey() = 0;
  // One step of paced output: what was written is shown, then a short wait.
  virtual void Pause() = 0;
};

}  // namespace screen
