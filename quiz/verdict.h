// The result screen's advice: which block stays visible for a percentage.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "screen/console.h"

namespace quiz {

struct AdviceRow {
  int threshold;
  std::span<const std::string_view> block;  // eight lines of 28 bytes
};

// From the highest threshold down; every block whose threshold is not below P is
// written, each over the last, so the smallest such threshold's block stays.
const std::array<AdviceRow, 6>& AdviceTable();

void ShowAdvice(screen::Console& con, double percent);

}  // namespace quiz
