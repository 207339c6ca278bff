// The 20 items of the knowledge check: every line with its place, attribute and
// Shift_JIS text, in the order the items are shown.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "screen/display_attr.h"

namespace quiz {

enum class LineKind { kHeading, kExplanation, kQuestion };

struct ItemLine {
  screen::ScreenPos pos;
  int attr;
  LineKind kind;
  std::string_view text;
};

struct QuestionItem {
  int number;  // 1..20
  std::vector<ItemLine> lines;
};

inline constexpr int kItemCount = 20;

// The catalogue, built once from the content tables.
const std::array<QuestionItem, kItemCount>& QuestionCatalogue();

}  // namespace quiz
