// Any bytes a terminal sends, cut at any points, through the KeyDecoder and then
// each key through the reader, the model and the escape side as an echo: an echo shows printable
// characters and CR only, whatever the screens left half-written before it. No key
// after a full-width character's first is one a screen could take, and the same
// bytes as the payload of a terminal's report or reply, cut at the same points with
// silences shorter than the decoder's whole time, are no key at all.
//
// Header flags (see fuzz_input.h): bit 0 writes a cut-off escape sequence to the
// screen before every echo, bit 1 a lone lead byte.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "terminal/key_decoder.h"
#include "output_oracle.h"
#include "support/shown_stream.h"
#include "terminal/shift_jis_bytes.h"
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

// A full-width character is two keys, the second the unmappable one: its trail
// byte may be an ASCII letter a screen compares with.
void CheckTrails(std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!terminal::IsLeadByte(static_cast<std::uint8_t>(keys[i]))) continue;
    if (i + 1 == keys.size() || keys[i + 1] != terminal::kUnmappableKey) {
      fuzz::FailAt("a full-width character's second key that could select", keys, i);
    }
    ++i;
  }
}

std::string Without(std::string_view bytes, std::string_view banned) {
  std::string kept;
  for (const char c : bytes) {
    if (banned.find(c) == std::string_view::npos) kept += c;
  }
  return kept;
}

// Reports and replies a terminal sends unasked, with the fuzz bytes as payload:
// none is a key, but for the cursor report (the last), which has the shape of a
// function key's sequence and is one unmappable key.
std::vector<std::string> Reports(std::string_view payload) {
  std::string mouse = std::string(payload.substr(0, 3));
  mouse.resize(3, ' ');
  std::string parameters;
  for (const char c : payload) parameters += static_cast<char>(0x30 + (static_cast<unsigned char>(c) & 0x0F));
  const std::string text = Without(payload, "\x1b");
  return {"\x1b[M" + mouse,
          "\x1b]" + Without(text, "\x07") + "\x07",
          "\x1b]" + Without(text, "\x07") + "\x1b\\",
          "\x1bP" + text + "\x1b\\",
          "\x1bP>|" + text + "\x1b\\",
          "\x1b_" + text + "\x1b\\",
          "\x1b[<" + parameters + "M",
          "\x9b<" + parameters + "m",
          "\x1b[I",
          "\x1b[" + parameters + "R"};
}

// One report fed in pieces as long as the input's calls, with one silence shorter
// than the whole time after each piece.
void CheckReport(const std::string& report, const fuzz::FuzzInput& input, bool is_key) {
  terminal::KeyDecoder decoder(input.encoding);
  std::string keys;
  std::size_t at = 0;
  for (std::size_t i = 0; i < input.calls.size() && at < report.size(); ++i) {
    const std::size_t length = std::min(input.calls[i].size(), report.size() - at);
    if (length == 0) continue;  // silences only ever come between bytes
    decoder.Feed(std::string_view(report).substr(at, length), keys);
    at += length;
    const auto waits = static_cast<int>(i % terminal::kSilentWaitsToEnd);
    for (int wait = 0; wait < waits; ++wait) decoder.Timeout(keys);
  }
  decoder.Feed(std::string_view(report).substr(at), keys);
  decoder.Finish(keys);
  if (is_key && keys != std::string(1, terminal::kUnmappableKey)) fuzz::FailAt("a cursor report that is not one key", keys, 0);
  if (!is_key && !keys.empty()) fuzz::FailAt("a report that gives a key", keys, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input = fuzz::ReadFuzzInput(data, size);
  // The second UTF-8 choice of the header reads GB18030 here.
  if (size > 0 && ((data[0] >> 4) & 3) == 3) input.encoding = terminal::TerminalEncoding::kGb18030;
  terminal::KeyDecoder decoder(input.encoding);
  std::string keys;
  for (const std::string_view call : input.calls) decoder.Feed(call, keys);
  decoder.Finish(keys);
  if (keys != DecodeWhole(input)) fuzz::FailAt("keys that differ with the cuts", keys, 0);
  CheckTrails(keys);
  const std::vector<std::string> reports = Reports(input.bytes);
  for (std::size_t i = 0; i < reports.size(); ++i) CheckReport(reports[i], input, i + 1 == reports.size());

  // Every key echoed, after the screens' half sequence or half character: only the
  // side's own reaches the terminal, never the key as a control.
  testing_support::ShownStream stream(input.encoding);
  for (const char key : keys) {
    if (input.flags & 1) stream.Show("\x1b[3");
    if (input.flags & 2) stream.Show("\x92");
    fuzz::CheckVocabulary(stream.Echo(static_cast<std::uint8_t>(key)), input.encoding);
  }
  return 0;
}
