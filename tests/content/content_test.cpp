// The texts fit their places: byte lengths, the half-width spaces at their ends,
// the openings that stand as they are, and the glossary block's shape.
#include <gtest/gtest.h>

#include "support/sjis.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "app/menu_screens.h"
#include "content/content_tables.h"
#include "quiz/catalogue.h"

namespace {

using Lines = std::span<const std::string_view>;

using testing_support::Sjis;

struct BlockLayout {
  const char* name;
  Lines lines;
  std::vector<std::size_t> lengths;
  bool leading_space;   // every line begins with one half-width space
  bool trailing_space;  // every line ends with one half-width space
};

std::vector<std::size_t> Repeat(std::size_t n, std::size_t length) { return std::vector<std::size_t>(n, length); }

std::vector<std::size_t> Concat(std::initializer_list<std::vector<std::size_t>> parts) {
  std::vector<std::size_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class TextLayout : public testing::TestWithParam<BlockLayout> {};

TEST_P(TextLayout, EveryLineHasItsLengthAndItsSpaces) {
  const BlockLayout& b = GetParam();
  ASSERT_EQ(b.lines.size(), b.lengths.size());
  for (std::size_t i = 0; i < b.lines.size(); ++i) {
    const std::string_view line = b.lines[i];
    SCOPED_TRACE(std::string(b.name) + " line " + std::to_string(i + 1));
    EXPECT_EQ(line.size(), b.lengths[i]);
    if (b.trailing_space) {
      ASSERT_GE(line.size(), 2u);
      EXPECT_EQ(line.back(), ' ');
      EXPECT_NE(line[line.size() - 2], ' ') << "one space only";
    }
    if (b.leading_space) {
      EXPECT_EQ(line.front(), ' ');
      EXPECT_NE(line[1], ' ') << "one space only";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TextLayout,
    testing::Values(
        BlockLayout{"preface_heading", content::preface_heading, {15}, false, true},
        BlockLayout{"preface_story", content::preface_story,
                    Concat({Repeat(4, 51), Repeat(1, 53), Repeat(5, 53), Repeat(5, 53), Repeat(1, 35)}), false, true},
        BlockLayout{"preface_return_hint", content::preface_return_hint, {21}, false, true},
        BlockLayout{"closing_note", content::closing_note, Concat({Repeat(7, 46), Repeat(1, 34)}), true, true},
        BlockLayout{"main_menu_labels", content::main_menu_labels, {12, 16, 24, 11}, false, true},
        BlockLayout{"main_menu_prompt", content::main_menu_prompt, {29}, false, true},
        BlockLayout{"diagnosis_menu", content::diagnosis_menu, {0, 19, 37, 46, 50, 0, 54, 0, 38, 0, 42}, false, false},
        BlockLayout{"diagnosis_prompts", content::diagnosis_prompts, {36, 16}, false, false},
        BlockLayout{"glossary_block", content::glossary_block,
                    {0, 36, 36, 34, 34, 78, 66, 78, 78, 78, 78, 78, 78, 78, 78, 34, 78, 60, 78, 78, 78, 79}, false, false},
        BlockLayout{"glossary_hint", content::glossary_hint, {25}, false, false},
        BlockLayout{"result_note_prose", Lines(content::result_note).subspan(2), Concat({Repeat(6, 36), Repeat(1, 20)}),
                    true, true},
        BlockLayout{"result_note_head", Lines(content::result_note).first(2), {30, 27}, false, false},
        BlockLayout{"result_prompt", content::result_prompt, {41}, false, false},
        BlockLayout{"chart_scale", content::chart_scale, {21, 26, 28, 26}, false, false},
        BlockLayout{"quiz_answer_prompt", content::quiz_answer_prompt, {25, 44}, false, true}),
    [](const testing::TestParamInfo<BlockLayout>& param_info) { return std::string(param_info.param.name); });

struct Opening {
  const char* name;
  std::string_view line;
  std::string utf8;
};

class Openings : public testing::TestWithParam<Opening> {};

TEST_P(Openings, StandAsQuoted) {
  const std::string expected = Sjis(GetParam().utf8);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(GetParam().line.substr(0, expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Openings,
    testing::Values(
        Opening{"Title", content::main_menu_title[0], "ソ ラ ミ ネ "},
        Opening{"Prompt", content::main_menu_prompt[0], "作業Ｎｏ．を入力して下さい。 "},
        Opening{"Label4", content::main_menu_labels[3], "4  終   了 "},
        Opening{"Heading", content::preface_heading[0], "胆石症について "},
        Opening{"Story", content::preface_story[0], "今回は胆嚢摘出後約８ケ月経過したところで胆嚢炎の元"},
        Opening{"Hint", content::preface_return_hint[0], "ﾘﾀｰﾝ･ｷｰ･ｲﾝ menu 戻り "},
        Opening{"Closing", content::closing_note[0], " 胆嚢摘出後７ケ月を経過した。ゼイ肉がすっかり"},
        Opening{"DiagnosisZ", content::diagnosis_menu[10], "             z :     終    了( MENU 戻り )"},
        Opening{"Bilirubin", content::glossary_block[5].substr(16), "赤血球の老廃物の一種。"},
        Opening{"BilirubinTerm", content::glossary_block[5], "ピリルピリン    "},
        Opening{"Dissolving", content::glossary_block[7].substr(16), "CDCA(ｹﾉﾃﾞｵｷｼｺｰﾙ酸)は人に存在する胆じゅう酸"},
        Opening{"Ptc", content::glossary_block[12], "PTC             黄疸が強くなると通常の胆嚢造影法は効果がない。"},
        Opening{"Ercp", content::glossary_block[16], "ERCP            内視鏡的膵・肝造影法。"},
        Opening{"Jaundice", content::glossary_block[18], "黄疸            胆じゅうの黄色色素である"},
        Opening{"GlossaryHint", content::glossary_hint[0], "ＭＥＮＵ戻りは z を入力  "}),
    [](const testing::TestParamInfo<Opening>& param_info) { return std::string(param_info.param.name); });

TEST(Glossary, BlockIs1435BytesOf22LinesWithTheLastUnterminated) {
  const std::string& block = app::GlossaryBlock();
  EXPECT_EQ(block.size(), 1435u);
  std::size_t breaks = 0;
  for (std::size_t at = 0; (at = block.find("\r\n", at)) != std::string::npos; at += 2) ++breaks;
  EXPECT_EQ(breaks, 21u);
  EXPECT_EQ(block.substr(0, 2), "\r\n");  // it begins with a line break
  EXPECT_EQ(block.substr(block.size() - 3), Sjis("。 "));
}

TEST(Glossary, EntriesKeepTheTermFieldAndNoLineReachesColumn80) {
  for (std::size_t i = 5; i < content::glossary_block.size(); ++i) {
    const std::string_view line = content::glossary_block[i];
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_LE(line.size(), 79u);
    ASSERT_GT(line.size(), 16u);
    EXPECT_NE(line[16], ' ') << "the explanation starts in column 17";
    EXPECT_EQ(line[15], ' ') << "the term field ends in a space";
  }
}

TEST(AdviceBlocks, EightLinesOf28BytesWithTheirQuotedFirstLines) {
  const std::vector<std::pair<Lines, std::string>> blocks = {
      {content::advice_100, "胆石症についての理解に高い点"}, {content::advice_80, "比較的高い知識にあります。医"},
      {content::advice_60, "胆石症にお悩みの方で治療が中"}, {content::advice_40, "胆石症の知識がないのはあたり"},
      {content::advice_20, "胆石症についての理解は低いで"}, {content::advice_10, "医療無知識の迂生同様に胆石症"}};
  for (const auto& [block, first] : blocks) {
    ASSERT_EQ(block.size(), 8u);
    EXPECT_EQ(block[0], Sjis(first));
    for (std::string_view line : block) EXPECT_EQ(line.size(), 28u);
  }
  EXPECT_EQ(content::advice_60[7].substr(26), "  ") << "two trailing spaces";
  EXPECT_NE(content::advice_60[7][25], ' ');
  EXPECT_EQ(content::advice_20[7].substr(24), "    ");
  EXPECT_NE(content::advice_20[7][23], ' ');
}

// Finds `needle` only where a character starts, so a trail byte followed by a lead
// byte never counts as a match.
bool ContainsText(std::string_view text, std::string_view needle) {
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, needle.size()) == needle) return true;
    const auto b = static_cast<unsigned char>(text[i]);
    i += ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
  }
  return false;
}

std::string Joined(Lines lines) {
  std::string all;
  for (std::string_view line : lines) all += line;
  return all;
}

// Texts read as one author's: one spelling per term, and the explanations in the
// plain written style. The items are joined, as a word may run over a line break.
TEST(Texts, UseOneSpellingPerTermAndPlainExplanations) {
  std::vector<std::pair<std::string, std::string>> texts = {
      {"preface", Joined(content::preface_story)},     {"closing", Joined(content::closing_note)},
      {"glossary", app::GlossaryBlock()},              {"note", Joined(content::result_note)},
      {"advice 100", Joined(content::advice_100)},     {"advice 80", Joined(content::advice_80)},
      {"advice 60", Joined(content::advice_60)},       {"advice 40", Joined(content::advice_40)},
      {"advice 20", Joined(content::advice_20)},       {"advice 10", Joined(content::advice_10)}};
  std::vector<std::pair<std::string, std::string>> explanations;
  for (const quiz::QuestionItem& item : quiz::QuestionCatalogue()) {
    std::string explanation, all;
    for (const quiz::ItemLine& line : item.lines) {
      if (line.kind == quiz::LineKind::kExplanation) explanation += line.text;
      all += line.text;
    }
    texts.emplace_back("item " + std::to_string(item.number), all);
    if (item.number > 1) explanations.emplace_back("item " + std::to_string(item.number), explanation);
  }
  for (const char* variant : {"胆のう", "がん", "DDCA"}) {
    for (const auto& [name, text] : texts) EXPECT_FALSE(ContainsText(text, Sjis(variant))) << name << ": " << variant;
  }
  for (const char* polite : {"です。", "ます。"}) {
    for (const auto& [name, text] : explanations) EXPECT_FALSE(ContainsText(text, Sjis(polite))) << name << ": " << polite;
  }
}


bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The byte offsets where a character of a Shift_JIS text begins, the end included.
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i <= text.size(); i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1) {
    starts.push_back(i);
    if (i == text.size()) break;
  }
  return starts;
}

std::string_view WithoutBlanks(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

bool EndsWithCharacters(std::string_view text, std::string_view tail) {
  if (tail.size() > text.size()) return false;
  const std::vector<std::size_t> starts = CharacterStarts(text);
  const std::size_t from = text.size() - tail.size();
  return std::find(starts.begin(), starts.end(), from) != starts.end() && text.substr(from) == tail;
}

struct TextBlock {
  std::string name;
  std::vector<std::string_view> lines;  // in screen order, each as it is written
};

std::vector<std::string_view> LinesOf(Lines lines) { return {lines.begin(), lines.end()}; }

// Glossary entries with the term field cut off, so each line is its explanation.
std::vector<TextBlock> GlossaryEntries() {
  std::vector<TextBlock> entries;
  for (std::size_t i = 5; i < content::glossary_block.size(); ++i) {
    const std::string_view line = content::glossary_block[i];
    if (line.front() != ' ') entries.push_back({"glossary row " + std::to_string(i + 1), {}});
    entries.back().lines.push_back(line.substr(16));
  }
  return entries;
}

std::vector<TextBlock> EveryProseBlock() {
  std::vector<TextBlock> blocks = {
      {"preface", LinesOf(content::preface_story)},  {"closing", LinesOf(content::closing_note)},
      {"note", LinesOf(Lines(content::result_note).subspan(2))},
      {"advice 100", LinesOf(content::advice_100)}, {"advice 80", LinesOf(content::advice_80)},
      {"advice 60", LinesOf(content::advice_60)},   {"advice 40", LinesOf(content::advice_40)},
      {"advice 20", LinesOf(content::advice_20)},   {"advice 10", LinesOf(content::advice_10)}};
  for (TextBlock& entry : GlossaryEntries()) blocks.push_back(std::move(entry));
  for (const quiz::QuestionItem& item : quiz::QuestionCatalogue()) {
    TextBlock block{"item " + std::to_string(item.number), {}};
    for (const quiz::ItemLine& line : item.lines) block.lines.push_back(line.text);
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// The words a line end once cut in two. A reader meets a term whole or not at all;
// the only cuts left are in the texts that stand as they are quoted.
TEST(Texts, NoLineEndCutsATermInTwo) {
  const char* const terms[] = {"コレステロール", "ビリルビン", "ビリルビンカルシウム石", "胆じゅう", "胆じゅう酸",
                               "脂質異常症",     "リン脂質",   "十二指腸",               "途中",     "色素",
                               "肝臓",           "結晶",       "避ける",                 "多く",     "直後",
                               "今では",         "生涯学習",   "専門医",                 "医療",     "点数"};
  for (const TextBlock& block : EveryProseBlock()) {
    for (std::size_t i = 0; i + 1 < block.lines.size(); ++i) {
      const std::string_view end = WithoutBlanks(block.lines[i]);
      const std::string_view next = WithoutBlanks(block.lines[i + 1]);
      for (const char* term : terms) {
        const std::string word = Sjis(term);
        for (std::size_t cut : CharacterStarts(word)) {
          if (cut == 0 || cut == word.size()) continue;
          const bool cut_here = EndsWithCharacters(end, word.substr(0, cut)) && next.starts_with(word.substr(cut));
          EXPECT_FALSE(cut_here) << block.name << ", line " << i + 1 << " cuts " << term;
        }
      }
    }
  }
}

std::string JoinedTexts(const std::vector<std::string_view>& lines) {
  std::string all;
  for (std::string_view line : lines) all += WithoutBlanks(line);
  return all;
}

// What a reader with gallstones must not miss: where the pain is and which pain
// needs a doctor at once, that silent stones are usually watched (on the result
// screen too) and painful ones taken out with the gallbladder, that jaundice means
// going at once, that stones can form in the bile duct without a gallbladder, that
// antibiotics are for inflammation and shock waves rarely used, that cancer is
// rare, what the stones risk when left, that dissolving them often fails and a
// failure need not mean surgery, how the bile ducts are seen and drained today and
// what ERCP is mostly for, that the frequencies are a survey's, and the usual name
// of the pigment.
TEST(Texts, KeepThePointsAReaderMustNotMiss) {
  std::vector<TextBlock> blocks = EveryProseBlock();
  auto text_of = [&](const std::string& name) {
    for (const TextBlock& b : blocks)
      if (b.name == name) return JoinedTexts(b.lines);
    ADD_FAILURE() << "no block " << name;
    return std::string();
  };
  const std::vector<std::pair<std::string, std::vector<const char*>>> points = {
      {"item 4", {"報告"}},
      {"item 9", {"みぞおち", "数時間続く痛み", "黄疸", "すぐ受診"}},
      {"note", {"みぞおち", "長引く痛み", "すぐ受診", "症状がなければ多くは経過観察"}},
      {"item 16", {"無症状", "経過観察"}},
      {"item 20", {"まれ"}},
      {"item 5", {"近年", "男女ほぼ同じ"}},
      {"item 12", {"ＭＲＣＰ", "ＥＵＳ"}},
      {"item 14", {"鎮痛薬", "炎症には", "抗菌薬", "内視鏡", "腹腔鏡", "胆嚢を取る", "体外衝撃波の治療はまれ"}},
      {"item 17", {"溶け残り", "再発"}},
      {"advice 100", {"胆嚢がなくても胆管に石", "黄疸はすぐ受診"}},
      {"advice 80", {"腹腔鏡下手術が標準", "一部"}},
      {"advice 60", {"胆嚢炎", "胆管炎", "受診"}},
      {"glossary row 6", {"ビリルビン"}},
      {"glossary row 8", {"再発", "症状がなければ経過をみて", "手術を検討"}},
      {"glossary row 13", {"ＭＲＣＰ", "内視鏡で抜き，無理なら針の経路"}},
      {"glossary row 17", {"胆管結石の除去", "膵炎"}},
      {"glossary row 19", {"すぐ受診", "胆管炎"}}};
  for (const auto& [name, needles] : points) {
    const std::string text = text_of(name);
    for (const char* needle : needles) EXPECT_TRUE(ContainsText(text, Sjis(needle))) << name << ": " << needle;
  }
}

// Words that once misled: "too late" for a removed gallbladder, liver cancer as a
// risk of ordinary stones, antibiotics as the cure, diet as a treatment, an ASCII
// arrow in the middle of a sentence, an "irreversible" end for the reader of the
// result, surgery as the only way after a failed dissolution, prevention promised,
// and sugar set against the carbohydrates.
TEST(Texts, KeepNoWordThatMisleads) {
  const char* const misleading[] = {"手遅れ", "肝臓癌", "抗菌薬で治す", "食事療法，", "->",
                                    "取り返しのつかない", "手術に切り替える", "未然に防", "砂糖"};
  for (const TextBlock& block : EveryProseBlock()) {
    const std::string text = JoinedTexts(block.lines);
    for (const char* word : misleading) EXPECT_FALSE(ContainsText(text, Sjis(word))) << block.name << ": " << word;
  }
}

}  // namespace
