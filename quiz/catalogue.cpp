/*
 * Turns the content tables into question items whose lines already carry their screen position,
 * colour attribute and kind. QuestionCatalogue builds the whole array on its first call by passing
 * each table entry through BuildItem, and later calls return the same array.
 */
#include "quiz/catalogue.h"

#include <span>

#include "content/content_tables.h"

namespace quiz {
namespace {

using Lines = std::span<const std::string_view>;

// An empty span means the item has no such part, and BuildItem then adds no lines for it.
struct ItemTexts {
  Lines heading;
  Lines explanation;
  Lines question;
};

// The order is the numbering: entry 0 becomes item 1, so moving an entry renumbers it and changes
// its indent and colour.
constexpr std::array<ItemTexts, kItemCount> kItemTexts = {{
    {{}, content::item_1_explanation, content::item_1_question},
    {{}, content::item_2_explanation, content::item_2_question},
    {{}, content::item_3_explanation, content::item_3_question},
    {{}, content::item_4_explanation, content::item_4_question},
    {{}, content::item_5_explanation, content::item_5_question},
    {{}, content::item_6_explanation, content::item_6_question},
    {{}, content::item_7_explanation, content::item_7_question},
    {{}, content::item_8_explanation, content::item_8_question},
    {{}, content::item_9_explanation, content::item_9_question},
    {{}, content::item_10_explanation, content::item_10_question},
    {{}, content::item_11_explanation, content::item_11_question},
    {{}, content::item_12_explanation, content::item_12_question},
    {{}, content::item_13_explanation, content::item_13_question},
    {{}, content::item_14_explanation, content::item_14_question},
    {{}, content::item_15_explanation, content::item_15_question},
    {{}, content::item_16_explanation, content::item_16_question},
    {{}, content::item_17_explanation, content::item_17_question},
    {{}, content::item_18_explanation, content::item_18_question},
    {{}, content::item_19_explanation, content::item_19_question},
    {content::item_20_heading, content::item_20_explanation, content::item_20_question},
}};

// Rows and columns count from 1. The heading stands above the block that starts at kFirstRow.
constexpr int kHeadingRow = 6;
constexpr int kFirstRow = 8;
constexpr int kHeadingAttr = 37;
constexpr int kExplanationAttr = 32;
constexpr int kGreetingAttr = 37;  // item 1's explanation is a greeting, shown like a question
constexpr int kQuestionAttr = 37;

// Lines after the first stand under the text that follows the item number:
// "１．" takes four bytes, "１０．" six.
int HangingIndent(int number) { return number < 10 ? 5 : 7; }

// Explanation and question share one running row. For item 12 with two explanation lines, these go
// to row 8, column 1 and row 9, column 7, and the question starts at row 10, column 7.
QuestionItem BuildItem(int number, const ItemTexts& texts) {
  QuestionItem item{number, {}};
  // Each heading line gets the same row, so the layout holds just one.
  for (std::string_view heading : texts.heading) {
    item.lines.push_back({{kHeadingRow, 1}, kHeadingAttr, LineKind::kHeading, heading});
  }
  int row = kFirstRow;
  const int explanation_attr = number == 1 ? kGreetingAttr : kExplanationAttr;
  for (std::string_view line : texts.explanation) {
    // Only the first explanation line starts at column 1, since it carries the item number itself.
    // It has to be tested before row++ below moves on.
    const int col = row == kFirstRow ? 1 : HangingIndent(number);
    item.lines.push_back({{row++, col}, explanation_attr, LineKind::kExplanation, line});
  }
  for (std::string_view line : texts.question) {
    item.lines.push_back({{row++, HangingIndent(number)}, kQuestionAttr, LineKind::kQuestion, line});
  }
  return item;
}

}  // namespace

const std::array<QuestionItem, kItemCount>& QuestionCatalogue() {
  // A local static is initialised once, even with several threads calling, and the returned
  // reference stays valid until the program's statics are destroyed.
  static const std::array<QuestionItem, kItemCount> catalogue = [] {
    std::array<QuestionItem, kItemCount> items;
    for (int i = 0; i < kItemCount; ++i) items[static_cast<std::size_t>(i)] = BuildItem(i + 1, kItemTexts[static_cast<std::size_t>(i)]);
    return items;
  }();
  return catalogue;
}

}  // namespace quiz
