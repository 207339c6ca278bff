// Any screen stream, cut into calls at any points and shown after each, through the
// reader, the screen model and the escape side: nothing reaches the terminal but the
// side's own vocabulary, a terminal fed it shows the model's cells, and the cuts
// change nothing of what it shows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "output_oracle.h"
#include "support/shown_stream.h"
#include "terminal_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::FuzzInput input = fuzz::ReadFuzzInput(data, size);
  const bool utf8 = input.encoding == terminal::TerminalEncoding::kUtf8;
  testing_support::ShownStream cut(input.encoding);
  std::string out;
  for (const std::string_view call : input.calls) {
    const std::string shown = cut.Show(call);
    // One show is one write: no character or sequence cut in two.
    if (utf8 && !fuzz::IsWholeUtf8Output(shown)) fuzz::FailAt("a show that ends inside a character or sequence", shown, 0);
    out += shown;
  }
  out += cut.Finish();
  fuzz::CheckVocabulary(out, input.encoding);
  const std::string leave = cut.ExitBytes();
  for (std::size_t at = 0; at < leave.size(); ++at) {
    const auto b = static_cast<unsigned char>(leave[at]);
    if (b < 0x20 && b != 0x1b && b != '\r' && b != '\n') fuzz::FailAt("a control byte on the way out", leave, at);
  }
  if (!utf8) return 0;
  fuzz::CheckCellsShown(out, cut.model());
  testing_support::ShownStream whole(input.encoding);
  std::string at_once = whole.Show(input.bytes);
  at_once += whole.Finish();
  fuzz::CheckCellsShown(at_once, cut.model());
  return 0;
}
