// Any screen stream, cut into calls at any points, through the reader and encoder:
// nothing reaches the terminal that the stream did not ask for, and the cuts do
// not change a byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "output_oracle.h"
#include "support/stream_encoding.h"
#include "terminal_bytes.h"

namespace {

std::string TranslateWhole(const fuzz::FuzzInput& input) {
  testing_support::StreamEncoding stream(input.encoding);
  std::string out;
  stream.Write(input.bytes, out);
  stream.Finish(out);
  return out;
}

bool IsRestoreSequence(const std::string& restore) {
  return restore.empty() || restore == "\x1b[?7h" || restore == "\x1b[?25h" || restore == "\x1b[?7h\x1b[?25h";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzInput input = fuzz::ReadFuzzInput(data, size);
  const bool utf8 = input.encoding == terminal::TerminalEncoding::kUtf8;
  testing_support::StreamEncoding stream(input.encoding);
  std::string out;
  for (const std::string_view call : input.calls) {
    const std::size_t before = out.size();
    stream.Write(call, out);
    // One call's bytes may reach the terminal in one write: no character or sequence cut in two.
    if (utf8 && !fuzz::IsWholeUtf8Output(std::string_view(out).substr(before))) {
      fuzz::FailAt("a call whose output ends inside a character or sequence", out, before);
    }
  }
  stream.Finish(out);
  fuzz::CheckTranslation(input.bytes, out, input.encoding);
  if (!IsRestoreSequence(stream.RestoreSequence())) fuzz::FailAt("a strange restore sequence", out, 0);
  const std::string whole = TranslateWhole(input);
  if (whole != out) {
    std::size_t at = 0;
    while (at < whole.size() && at < out.size() && whole[at] == out[at]) ++at;
    fuzz::FailAt("output that differs with the cuts (shown: cut)", out, at);
  }
  return 0;
}
