// Any bytes a terminal sends, cut at any points, through the KeyDecoder and then
// each key through the reader and encoder (as an echo): an echo shows printable characters and
// CR only, whatever the screens left half-written before it.
//
// Header flags (see fuzz_input.h): bit 0 writes a cut-off escape sequence to the
// screen before every echo, bit 1 a lone lead byte.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "terminal/key_decoder.h"
#include "support/stream_encoding.h"
#include "terminal/utf8.h"
#include "terminal_bytes.h"

namespace {

std::string DecodeWhole(const fuzz::FuzzInput& input) {
  terminal::KeyDecoder decoder(input.encoding);
  std::string keys;
  decoder.Feed(input.bytes, keys);
  decoder.Finish(keys);
  return keys;
}

// One piece of an echo: CR, printable ASCII, a character of the terminal's
// encoding (on UTF-8 terminals a whole, printable one), or the adapter's two-column
// slot. Returns its length.
std::size_t EchoPieceLength(std::string_view echo, std::size_t at, bool utf8) {
  if (const std::size_t slot = fuzz::SlotLength(echo, at, utf8)) return slot;
  const auto b = static_cast<unsigned char>(echo[at]);
  if (b == '\r' || (b >= 0x20 && b < 0x7F)) return 1;
  if (b < 0x20 || b == 0x7F) fuzz::FailAt("a control byte in an echo", echo, at);
  if (!utf8) return 1;
  const terminal::Utf8Char ch = terminal::DecodeUtf8(echo.substr(at));
  if (ch.length == 0) fuzz::FailAt("invalid or cut-off UTF-8 in an echo", echo, at);
  if (fuzz::IsControlCodePoint(ch.code_point)) fuzz::FailAt("a C1 control in an echo", echo, at);
  return ch.length;
}

void CheckEcho(std::string_view echo, bool utf8) {
  for (std::size_t i = 0; i < echo.size();) i += EchoPieceLength(echo, i, utf8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzInput input = fuzz::ReadFuzzInput(data, size);
  terminal::KeyDecoder decoder(input.encoding);
  std::string keys;
  for (const std::string_view call : input.calls) decoder.Feed(call, keys);
  decoder.Finish(keys);
  if (keys != DecodeWhole(input)) fuzz::FailAt("keys that differ with the cuts", keys, 0);

  const bool utf8 = input.encoding == terminal::TerminalEncoding::kUtf8;
  testing_support::StreamEncoding stream(input.encoding);
  std::string screen_out;
  std::string echo;
  for (const char key : keys) {
    if (input.flags & 1) stream.Write("\x1b[3", screen_out);
    if (input.flags & 2) stream.Write("\x92", screen_out);
    echo.clear();
    stream.Echo(static_cast<std::uint8_t>(key), echo);
    CheckEcho(echo, utf8);
  }
  return 0;
}
