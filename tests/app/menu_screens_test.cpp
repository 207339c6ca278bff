// The menu-flow screens' exact byte sequences on their main paths and wrong keys.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "app/menu_screens.h"
#include "quiz/quiz_screens.h"
#include "content/content_tables.h"
#include "screen/display_helpers.h"
#include "support/recording_console.h"

namespace app {
namespace {

using screen::RecordingConsole;

const std::string kClear = "\x1b[2J";
const std::string kBell = "\x07";

std::string Frame(screen::DisplayAttr attr, screen::ScreenPos pos, int height, int width) {
  RecordingConsole con;
  screen::DrawFrame(con, attr, pos, height, width);
  return con.output();
}

std::string S(std::string_view text) { return std::string(text); }

// Paced text as it reaches the screen: all of it but an odd last byte.
std::string Paced(std::string_view text) { return S(text.substr(0, text.size() / 2 * 2)); }

std::string MainMenuBytes() {
  return kClear + "\x1b[?7l" + kClear + "\x1b[0m" + kClear + Frame(36, {5, 5}, 18, 30) +  //
         "\x1b[4;37m\x1b[5;20H" + S(content::main_menu_title[0]) +                       // title over the top edge
         "\x1b[37m\x1b[8;20H" + S(content::main_menu_labels[0]) +                         //
         "\x1b[37m\x1b[10;20H" + S(content::main_menu_labels[1]) +                        //
         "\x1b[37m\x1b[12;20H" + S(content::main_menu_labels[2]) +                        //
         "\x1b[37m\x1b[15;20H" + S(content::main_menu_labels[3]) +                        //
         "\x1b[33m\x1b[18;20H" + S(content::main_menu_prompt[0]);
}

TEST(MainMenu, DrawsItselfAndReadsOneUnechoedKey) {
  for (const auto& [key, next] : std::vector<std::pair<char, ScreenId>>{
           {'1', ScreenId::kPreface}, {'2', ScreenId::kDiagnosisMenu}, {'3', ScreenId::kGlossary}, {'4', ScreenId::kClosing}}) {
    RecordingConsole con(std::string(1, key));
    Session session{con};
    EXPECT_EQ(MainMenu(session), next) << key;
    EXPECT_EQ(con.output(), MainMenuBytes()) << "key " << key << " is not shown";
    EXPECT_EQ(con.pauses(), 0u);
  }
}

TEST(MainMenu, AnyOtherByteRingsAndDrawsTheMenuAgain) {
  for (int key = 0; key < 256; ++key) {
    if (key >= '1' && key <= '4') continue;
    RecordingConsole con(std::string(1, static_cast<char>(key)));
    Session session{con};
    ASSERT_EQ(MainMenu(session), ScreenId::kMainMenu) << key;
    ASSERT_EQ(con.output(), MainMenuBytes() + kBell) << key;
  }
}

std::string PrefaceBytes() {
  static constexpr std::array<std::pair<int, int>, 16> kStory = {{{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5},
                                                                   {9, 15}, {10, 15}, {11, 15}, {12, 15}, {13, 15},
                                                                   {15, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 5}, {20, 5}}};
  std::string bytes = kClear + Frame(36, {1, 1}, 22, 35) + kBell + "\x1b[4;37m\x1b[1;5H" + Paced(content::preface_heading[0]);
  for (std::size_t i = 0; i < kStory.size(); ++i) {
    bytes += "\x1b[37m\x1b[" + std::to_string(kStory[i].first) + ";" + std::to_string(kStory[i].second) + "H" +
             Paced(content::preface_story[i]);
  }
  return bytes + "\x1b[33m\x1b[22;21H" + S(content::preface_return_hint[0]);
}

std::size_t PrefacePauses() {
  std::size_t steps = content::preface_heading[0].size() / 2;
  for (std::string_view line : content::preface_story) steps += line.size() / 2;
  return steps;
}

TEST(Preface, TypesItselfInAndEnterLeadsBackToTheMenu) {
  RecordingConsole con("\r");
  Session session{con};
  EXPECT_EQ(PrefaceScreen(session), ScreenId::kMainMenu);
  EXPECT_EQ(con.output(), PrefaceBytes() + "\r");
  EXPECT_EQ(con.pauses(), PrefacePauses());
  EXPECT_EQ(content::preface_heading[0].size() / 2, 7u) << "the heading's final space is never written";
}

TEST(Preface, AnyOtherKeyShowsItAgainWithNoBellOfItsOwn) {
  for (char key : {' ', '\x1b', 'a', '\n'}) {
    RecordingConsole con(std::string(1, key) + "\r");
    Session session{con};
    ASSERT_EQ(PrefaceScreen(session), ScreenId::kPreface);
    ASSERT_EQ(PrefaceScreen(session), ScreenId::kMainMenu);
    EXPECT_EQ(con.output(), PrefaceBytes() + key + PrefaceBytes() + "\r") << int(key);
  }
}

TEST(Closing, TypesTheNoteInAndEndsTheProgram) {
  RecordingConsole con;
  Session session{con};
  EXPECT_EQ(ClosingScreen(session), ScreenId::kEndProgram);
  std::string expected = kClear + kBell + Frame(0, {5, 5}, 12, 28) + "\x1b[?7h";
  for (int i = 0; i < 8; ++i) {
    expected += "\x1b[36m\x1b[" + std::to_string(7 + i) + ";10H" + Paced(content::closing_note[static_cast<std::size_t>(i)]);
  }
  expected += "\r\n\r\n\r\n\r\n\x1b[0m";
  EXPECT_EQ(con.output(), expected);
  EXPECT_EQ(con.key_reads(), 0u);
  EXPECT_EQ(con.pauses(), 7u * 23 + 17);
}

std::string DiagnosisBytes() {
  std::string block;
  for (std::string_view line : content::diagnosis_menu) block += S(line) + "\r\n";
  return kClear + "\x1b[0m" + block + "\r\n" +                                            //
         "\x1b[32m\x1b[18;20H" + Paced(content::diagnosis_prompts[0]) +                  //
         "\x1b[33m\x1b[20;20H" + Paced(content::diagnosis_prompts[1]);
}

TEST(DiagnosisMenu, StartsTheScoreFromZeroAndLeadsByLowerCaseLetter) {
  for (const auto& [key, next] : std::vector<std::pair<char, ScreenId>>{
           {'a', ScreenId::kQuizRun}, {'b', ScreenId::kGlossary}, {'z', ScreenId::kMainMenu}}) {
    RecordingConsole con(std::string(1, key));
    Session session{con, 33};
    EXPECT_EQ(DiagnosisMenu(session), next);
    EXPECT_EQ(session.running_score, 0);
    EXPECT_EQ(con.output(), DiagnosisBytes() + key);
    EXPECT_EQ(con.pauses(), 18u + 8u);
  }
}

TEST(DiagnosisMenu, WrongKeyIsEchoedThenRingsAndRedraws) {
  for (char key : {'A', 'B', 'Z', '1', '\r', ' '}) {
    RecordingConsole con(std::string(1, key) + "z");
    Session session{con, 25};
    ASSERT_EQ(DiagnosisMenu(session), ScreenId::kDiagnosisMenu);
    session.running_score = 7;
    ASSERT_EQ(DiagnosisMenu(session), ScreenId::kMainMenu);
    EXPECT_EQ(session.running_score, 0) << "every display starts the score afresh";
    EXPECT_EQ(con.output(), DiagnosisBytes() + key + kBell + DiagnosisBytes() + "z");
  }
}

std::string GlossaryBytes() {
  return kClear + "\x1b[37m" + GlossaryBlock() + "\x1b[33m\x1b[24;10H" + S(content::glossary_hint[0]);
}

TEST(Glossary, OnlyZLeavesAndAlwaysToTheMainMenu) {
  RecordingConsole con("Z\r\x1bz");
  Session session{con, 31};
  for (char key : {'Z', '\r', '\x1b'}) {
    ASSERT_EQ(GlossaryScreen(session), ScreenId::kGlossary) << int(key);
  }
  EXPECT_EQ(GlossaryScreen(session), ScreenId::kMainMenu);
  EXPECT_EQ(con.output(), GlossaryBytes() + "Z" + GlossaryBytes() + "\r" + GlossaryBytes() + "\x1b" + GlossaryBytes() + "z")
      << "no bell on a wrong key";
  EXPECT_EQ(session.running_score, 31);
  EXPECT_EQ(con.pauses(), 0u);
}

}  // namespace
}  // namespace app
