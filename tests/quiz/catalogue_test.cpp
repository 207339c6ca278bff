// The 20 items: every line's row, column, attribute and length, and the layout
// rules they all obey.
#include "quiz/catalogue.h"

#include <gtest/gtest.h>

#include "support/sjis.h"

#include <string>
#include <vector>

namespace quiz {
namespace {

// The table of expected layouts drives two checks for each item: one compares rows, columns,
// attributes and byte lengths exactly, the other applies the rules of the text band to whatever
// lines the catalogue holds. Lengths are Shift_JIS bytes, and a full-width character takes two
// bytes and two columns, so a byte count serves as a width as well. The table's texts are
// converted with Sjis before they are compared. A last test covers the lines that depart from the
// pattern.
struct ItemLayout {
  int number;
  std::vector<std::size_t> explanation;  // bytes per line, from row 8
  std::vector<std::size_t> question;     // bytes per line, on the following rows
  const char* question_text;             // the question, lines joined
  const char* opening;                   // how the first explanation line begins
};

// Joined question texts keep the blank that ends each line, so one can stand inside a word: in
// item 4, "農 村" has the blank that closes the first line, 31 full-width characters plus one blank
// making 63 bytes.
const std::vector<ItemLayout>& Layouts() {
  static const std::vector<ItemLayout> layouts = {
      {1, {43}, {35}, "胆石症という病気を知っていますか？ ", "１．胆石症の知識についてお尋ねいたします。 "},
      {2, {67, 63, 63, 39}, {29}, "胆石の種類を知っていますか？ ", "２．肝臓でつくられた胆じゅうは，"},
      {3, {67, 63, 38}, {49}, "胆石分類で発症の頻度の高いものを知っていますか？ ", "３．コレステロールが主成分の"},
      {4, {67, 53}, {63, 63, 33},
       "胆石の種類は地域差があり，大都市では「コレステロール胆石」，農 村では「色素胆石」が多いという統計はありますが，"
       "年齢別の胆石発 生率の高い傾向を知っていますか？ ",
       "４．胆石分類の発生頻度は，"},
      {5, {67, 63, 63, 30}, {51}, "「コレステロール胆石」の成り立ちを知っていますか？ ", "５．年を追うごとに高齢者でも農村では"},
      {6, {67, 63, 53}, {55}, "「コレステロー胆石」の具体的なでき方を知っていますか？ ",
       "６．コレステロール胆石のできる原因・誘因は，"},
      {7, {67, 62}, {37}, "胆石成り立ちの機序を知っていますか？ ", "７．胆じゅう中で溶解できなくなったコレステロール"},
      {8, {67, 63, 63, 63, 63, 63, 11}, {43}, "さて，胆石症の一般的症状を知っていますか？ ",
       "８．コステロールは水に溶けない脂だが，"},
      {9, {67, 63}, {31}, "胆石症の診察を知っていますか？ ", "９．右上腹部のさし込むような痛み，"},
      {10, {67, 53}, {43}, "胆石症の確診のための検査を知っていますか？ ", "１０．診察は当然のこと腹部の様子を中心に行い，"},
      {11, {67, 29}, {55}, "胆石の存在，状態を確かめる検査の種類を知っていますか？ ", "１１．胆石の存在，状態を確かめる検査，"},
      {12, {67, 61, 22}, {61, 7}, "胆石による身体の反応や胆じゅうの変化を調べる検査を知っていま すか？ ",
       "１２．腹部超音波検査（腹部コー），"},
      {13, {67, 61, 61, 61, 62}, {40}, " 胆石症を治療する方法を知っていますか？ ", "１３．血液を採って調べる検査と"},
      {14, {67, 61, 59}, {27}, "手術療法を知っていますか？ ", "１４．手術なしの方法と手術ありの方法がある。"},
      {15, {51}, {55}, "胆石は食事だけで自然には治らないことを知っていますか？ ",
       "１５．外科療法として開腹手術と腹腔鏡下手術がある。 "},
      {16, {67, 61, 21}, {35}, "胆石溶解剤の薬効を知っていますか？ ", "１６．できてしまった胆石は食事だけで治せない。"},
      {17, {67, 61, 12}, {47}, "胆石の種類と食事の関係について知っていますか？ ", "１７．石の種類がコレステロール石で"},
      {18, {67, 61, 17}, {33}, "胆石症の予防法を知っていますか？ ", "１８．動物性たんぱく質やコレステロールの摂取が"},
      {19, {67, 61, 61, 61, 56}, {41}, "胆石症に関係する胆嚢癌を知っていますか？ ", "１９．胆石症の食事療法に通じることである。"},
      {20, {67, 61, 25}, {49}, "胆嚢癌は肝臓への転移が高いことを知っていますか？ ", "２０．胆石症や胆嚢炎はでは胆嚢癌を"},
  };
  return layouts;
}

using testing_support::Sjis;

class ItemLines : public testing::TestWithParam<ItemLayout> {};

TEST_P(ItemLines, MatchTheirLayout) {
  const ItemLayout& layout = GetParam();
  // Items are numbered from 1 and the catalogue is indexed from 0.
  const QuestionItem& item = QuestionCatalogue()[static_cast<std::size_t>(layout.number - 1)];
  EXPECT_EQ(item.number, layout.number);
  // Later lines align with the text after the number: "１．" fills columns 1 to 4, so text starts at
  // 5, and "１０．" fills 1 to 6, so it starts at 7.
  const int indent = layout.number < 10 ? 5 : 7;
  std::size_t i = 0;
  // The heading of item 20 sits above the band at row 6. Starting i at 1 skips it, while the row
  // count below still begins at 8.
  if (layout.number == 20) {
    ASSERT_GE(item.lines.size(), 1u);
    EXPECT_EQ(item.lines[0].kind, LineKind::kHeading);
    EXPECT_EQ(item.lines[0].pos.row, 6);
    EXPECT_EQ(item.lines[0].pos.col, 1);
    EXPECT_EQ(item.lines[0].attr, 37);
    EXPECT_EQ(item.lines[0].text, Sjis("【最終】"));
    i = 1;
  }
  // This has to be an ASSERT, because the loops below index item.lines by the table's counts and
  // would run past the end if a line were missing.
  ASSERT_EQ(item.lines.size(), i + layout.explanation.size() + layout.question.size());
  // The row runs on from the explanation into the question with no gap: item 2 has explanations on
  // rows 8 to 11 and its question on row 12.
  int row = 8;
  std::string question;
  for (std::size_t e = 0; e < layout.explanation.size(); ++e, ++i, ++row) {
    const ItemLine& line = item.lines[i];
    SCOPED_TRACE("explanation line " + std::to_string(e + 1));
    EXPECT_EQ(line.kind, LineKind::kExplanation);
    EXPECT_EQ(line.pos.row, row);
    EXPECT_EQ(line.pos.col, e == 0 ? 1 : indent);
    EXPECT_EQ(line.attr, layout.number == 1 ? 37 : 32);
    EXPECT_EQ(line.text.size(), layout.explanation[e]);
  }
  for (std::size_t q = 0; q < layout.question.size(); ++q, ++i, ++row) {
    const ItemLine& line = item.lines[i];
    SCOPED_TRACE("question line " + std::to_string(q + 1));
    EXPECT_EQ(line.kind, LineKind::kQuestion);
    EXPECT_EQ(line.pos.row, row);
    EXPECT_EQ(line.pos.col, indent);
    EXPECT_EQ(line.attr, 37);
    EXPECT_EQ(line.text.size(), layout.question[q]);
    question += line.text;
  }
  EXPECT_EQ(question, Sjis(layout.question_text));
  const std::string opening = Sjis(layout.opening);
  // The opening is looked for in the first explanation line, which is index 1 in item 20 because
  // of the heading.
  EXPECT_EQ(item.lines[layout.number == 20 ? 1 : 0].text.substr(0, opening.size()), opening);
}

// Steps through the text by Shift_JIS lead bytes, two for a double-byte character and one
// otherwise. If the last byte is a lead byte, i ends at size + 1 and the result is false. An empty
// text passes.
bool EndsOnACharacterBoundary(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    i += ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
  }
  return i == text.size();
}

TEST_P(ItemLines, ObeyTheTextBand) {
  const ItemLayout& layout = GetParam();
  const QuestionItem& item = QuestionCatalogue()[static_cast<std::size_t>(layout.number - 1)];
  for (std::size_t i = 0; i < item.lines.size(); ++i) {
    const ItemLine& line = item.lines[i];
    SCOPED_TRACE("line " + std::to_string(i + 1));
    // Column of the line's last byte. A first line gives 1 + 67 - 1 = 67, and continuation lines
    // give 5 + 63 - 1 or 7 + 61 - 1, again 67.
    const std::size_t last_col = static_cast<std::size_t>(line.pos.col) + line.text.size() - 1;
    // The one line allowed to reach column 68: 62 bytes from column 7, whose last byte is a blank.
    const bool item13_last = layout.number == 13 && line.kind == LineKind::kExplanation && line.pos.row == 12;
    EXPECT_LE(last_col, item13_last ? 68u : 67u) << "nothing visible passes column 67";
    // Full-width characters take two bytes each, so an odd length comes from a single blank at the
    // end, as in 43 = 21 * 2 + 1.
    if (line.text.size() % 2 == 1) {
      EXPECT_EQ(line.text.back(), ' ') << "odd lengths end in a blank";
    }
    // Only an explanation line followed by another one must fill the band. The last explanation
    // line and the question lines may stop short.
    const bool continues = i + 1 < item.lines.size() && item.lines[i + 1].kind == line.kind &&
                           line.kind == LineKind::kExplanation;
    if (continues) {
      EXPECT_EQ(last_col, 67u) << "a continuing line fills the band";
      EXPECT_EQ(line.text.back(), ' ');
    }
    EXPECT_TRUE(EndsOnACharacterBoundary(line.text)) << "no character is cut in two";
    // Item 8 uses the full height: seven explanation rows from 8 to 14 and its question on 15.
    EXPECT_LE(line.pos.row, 15) << "rows 16 and 17 are the answer prompt's";
    EXPECT_GE(line.pos.row, layout.number == 20 ? 6 : 8);
  }
}

INSTANTIATE_TEST_SUITE_P(All20, ItemLines, testing::ValuesIn(Layouts()),
                         [](const testing::TestParamInfo<ItemLayout>& param_info) {
                           return "Item" + std::to_string(param_info.param.number);
                         });

TEST(Catalogue, SpecialLines) {
  const auto& items = QuestionCatalogue();
  // Item 7's second line: 31 full-width characters, no trailing blank, ending at column 66.
  const ItemLine& seventh = items[6].lines[1];
  EXPECT_EQ(seventh.text.size(), 62u);
  EXPECT_NE(seventh.text.back(), ' ');
  // The last of the 62 bytes stands 61 columns after the first, so a line that starts in column 5
  // ends in 66.
  EXPECT_EQ(seventh.pos.col + 61, 66);
  // Item 13's last explanation line: "。" closes in column 67, a blank stands in 68.
  const ItemLine& thirteenth = items[12].lines[4];
  // Bytes 59 to 61 are the two of "。" and the blank; from column 7 they fall in columns 66, 67 and
  // 68.
  EXPECT_EQ(thirteenth.text.substr(59), Sjis("。 "));
  // Only item 20 has a heading.
  for (const QuestionItem& item : items) {
    const bool has_heading = item.lines.front().kind == LineKind::kHeading;
    EXPECT_EQ(has_heading, item.number == 20) << item.number;
  }
}

}  // namespace
}  // namespace quiz
