// IsWideEverywhere where the C library has no glibc wcwidth (Windows, the web
// page). The table is glibc's own wcwidth, tabulated on the build machine
// (wide_table_gen), so every build decides every character alike: Windows' own
// width sources disagree among themselves
// (conhost and Windows Terminal draw ambiguous characters narrow, a CJK font may
// not), and a character counted narrow here only costs the two-column slot, which
// is right on every console.
#include <algorithm>
#include <iterator>

#include "terminal/char_width.h"

namespace terminal {
namespace {

struct WideRange {
  char32_t first;
  char32_t last;
};

constexpr WideRange kWideRanges[] = {
#include "terminal/wide_ranges.inc"
};

static_assert(std::size(kWideRanges) > 0);

}  // namespace

bool IsWideEverywhere(char32_t ch) {
  const auto after = std::upper_bound(std::begin(kWideRanges), std::end(kWideRanges), ch,
                                      [](char32_t value, const WideRange& range) { return value < range.first; });
  return after != std::begin(kWideRanges) && ch <= std::prev(after)->last;
}

}  // namespace terminal
