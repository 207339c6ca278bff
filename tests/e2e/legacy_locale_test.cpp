// Under a Shift_JIS or EUC-JP locale the terminal gets that encoding: the same
// screens in the terminal's own bytes, and typed keys taken in that encoding too.
// The locales are compiled into a scratch directory (LOCPATH), so no system
// locale has to be installed.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "../support/sjis.h"
#include "pty_session.h"
#include "screen_checks.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct LegacyLocale {
  const char* name;      // the locale as LC_ALL names it
  const char* charmap;   // localedef's character map
  const char* iconv;     // the same encoding for the test's own conversion
  std::string frame_h;   // the horizontal frame piece in that encoding (ー)
  std::string star;      // ☆, in the two-column slot: ambiguous behind a bridge such as luit
  std::string full_width_one;  // a typed "１"
  std::string kana;            // a typed half-width "ｱ"
};

std::ostream& operator<<(std::ostream& os, const LegacyLocale& l) { return os << l.name; }

std::string Convert(const std::string& utf8, const char* to) { return testing_support::FromUtf8(utf8, to); }

// Runs the program with keys from a pipe; returns its output and sets the exit status.
std::string RunWithKeys(const fs::path& locales, const char* locale, const std::string& keys, int& status) {
  const fs::path key_file = locales / "keys";
  std::FILE* k = std::fopen(key_file.c_str(), "wb");
  std::fwrite(keys.data(), 1, keys.size(), k);
  std::fclose(k);
  const std::string command = "env -u LANG LOCPATH='" + locales.string() + "' LC_ALL=" + locale + " timeout 10 '" +
                              SORAMINE_BINARY + "' < '" + key_file.string() + "'";
  std::FILE* p = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  status = pclose(p);
  return out;
}

int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (std::size_t at = 0; (at = haystack.find(needle, at)) != std::string::npos; at += needle.size()) ++n;
  return n;
}

class E2ELegacyLocale : public testing::TestWithParam<LegacyLocale> {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("soramine-locales-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static fs::path dir_;
};

fs::path E2ELegacyLocale::dir_;

TEST_P(E2ELegacyLocale, ScreensAndKeysUseTheLocalesEncoding) {
  const LegacyLocale& l = GetParam();
  const std::string make = std::string("localedef -c --no-warnings=ascii -i ja_JP -f ") + l.charmap + " '" +
                           (dir_ / l.name).string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()) >> 8 & 0xff, 0) << "localedef could not build " << l.name;

  // The glossary echoes a typed "ｱ" as that character; back at the menu a full-width
  // "１" is two keys, each rung and redrawn; then 4 ends.
  int status = -1;
  const std::string out = RunWithKeys(dir_, l.name, "3" + l.kana + "z" + l.full_width_one + "4", status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string hint = ContentLines("glossary.txt", "glossary.hint").at(0);
  EXPECT_NE(out.find(Convert(hint, l.iconv) + l.kana), std::string::npos) << "the typed key echoed as typed";
  const std::string prompt = ContentLines("main-menu.txt", "main_menu.prompt").at(0);
  EXPECT_EQ(Count(out, Convert(prompt, l.iconv)), 4) << "four displays of the main menu";
  EXPECT_NE(out.find(l.frame_h), std::string::npos);
  EXPECT_NE(out.find("  \x1b" "7\x1b[2D" + l.star + "\x1b" "8" + l.frame_h), std::string::npos)
      << "the corner in the two-column slot, the piece wide in every reading";
  EXPECT_EQ(out.find("\xef\xbc\x8d"), std::string::npos) << "no UTF-8 reaches this terminal";
  // The note's first line as it types itself in, after its leading blank (shown with the frame).
  const std::string closing = ContentLines("closing.txt", "closing.note").at(0);
  ASSERT_EQ(closing.front(), ' ');
  EXPECT_NE(out.find(Convert(closing.substr(1, closing.size() - 2), l.iconv)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, E2ELegacyLocale,
    testing::Values(LegacyLocale{"ja_JP.SJIS", "SHIFT_JIS", "CP932", "\x81\x5b", "\x81\x99", "\x82\x50", "\xb1"},
                    LegacyLocale{"ja_JP.EUC-JP", "EUC-JP", "EUC-JP-MS", "\xa1\xbc", "\xa1\xf9", "\xa3\xb1", "\x8e\xb1"}),
    [](const testing::TestParamInfo<LegacyLocale>& param_info) { return std::string(param_info.param.charmap == std::string("EUC-JP") ? "EucJp" : "ShiftJis"); });

// A terminal's bytes decoded to UTF-8; false if they are not all valid in `from`.
bool ToUtf8(const std::string& bytes, const char* from, std::string& utf8) {
  iconv_t cd = iconv_open("UTF-8", from);
  utf8.assign(bytes.size() * 3 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size(), out_left = utf8.size();
  char* dst = utf8.data();
  const bool whole = iconv(cd, &in, &in_left, &dst, &out_left) != static_cast<std::size_t>(-1) && in_left == 0;
  iconv_close(cd);
  utf8.resize(utf8.size() - out_left);
  return whole;
}

// GB18030 has a form for every character the screens show, so a GB18030 locale
// gets it: the main menu reads back decoded from GB18030, frame pieces included.
// A full-width Ｂ (A3 C2; 82 61 in Shift_JIS, whose second byte is "a") at the
// diagnosis menu is two wrong keys there, not the start of the check.
TEST_F(E2ELegacyLocale, Gb18030LocaleGetsGb18030) {
  const std::string make = "localedef -c --no-warnings=ascii -i zh_CN -f GB18030 '" +
                           (dir_ / "zh_CN.GB18030").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()) >> 8 & 0xff, 0) << "localedef could not build zh_CN.GB18030";
  int status = -1;
  const std::string out = RunWithKeys(dir_, "zh_CN.GB18030", "2\xa3\xc2z4", status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string screen;
  EXPECT_TRUE(ToUtf8(out, "GB18030", screen)) << "every byte is GB18030";
  EXPECT_EQ(out.find("\xef\xbc\x8d"), std::string::npos) << "no UTF-8 reaches this terminal";
  const std::string menu_prompt = ContentLines("main-menu.txt", "main_menu.prompt").at(0);
  EXPECT_EQ(Count(screen, menu_prompt), 2) << "the main menu, then again after z";
  EXPECT_NE(screen.find("－"), std::string::npos) << "the horizontal frame piece, wide in Unicode";
  const std::string diagnosis_line = ContentLines("diagnosis-menu.txt", "diagnosis.menu").at(3);
  EXPECT_EQ(Count(screen, diagnosis_line), 3) << "Ｂ is two wrong keys, each redrawing the menu";
  const std::string answer_prompt = ContentLines("quiz-prompts.txt", "quiz.answer_prompt").at(0);
  EXPECT_EQ(screen.find(answer_prompt), std::string::npos) << "the check never started";
}

// A Shift_JIS terminal on a system without the Shift_JIS locale (LOCPATH names an
// empty directory, so no locale is installed): the name in LANG still gives the
// terminal Shift_JIS, on the screen and for typed keys.
TEST(E2ELocaleNotInstalled, LangNamingShiftJisGivesShiftJis) {
  const fs::path empty = fs::temp_directory_path() / ("soramine-no-locales-" + std::to_string(getpid()));
  fs::create_directories(empty);
  PtySession s(InputKind::kTerminal, {"/usr/bin/env", "LOCPATH=" + empty.string(), "LANG=ja_JP.SJIS", SORAMINE_BINARY});
  const std::string prompt = Convert(ContentLines("main-menu.txt", "main_menu.prompt").at(0), "CP932");
  const auto menus = [&] { return Count(s.Output(), prompt); };
  EXPECT_TRUE(s.WaitUntil([&] { return menus() == 1; }, kStartTimeout)) << "the menu in Shift_JIS";
  EXPECT_EQ(s.Output().find("\xef\xbc\x8d"), std::string::npos) << "no UTF-8 reaches this terminal";
  s.SendKeys("\x82\x50");  // a full-width 1 in Shift_JIS: two wrong keys
  EXPECT_TRUE(s.WaitUntil([&] { return menus() == 3 && s.BellCount() == 2; }, kScreenTimeout));
  s.SendKeys("4");
  const std::optional<int> status = s.WaitExit(kExitTimeout);
  EXPECT_TRUE(ExitedWith(status, 0)) << DescribeStatus(status);
  fs::remove_all(empty);
}

}  // namespace
}  // namespace e2e
