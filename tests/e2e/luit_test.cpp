// Through luit, the usual way to run a Shift_JIS or EUC-JP program in a UTF-8
// terminal: luit decodes plain JIS X 0208 (81 7C is U+2212 MINUS SIGN there) and the
// terminal judges the width of what comes out, so every double-byte character that
// is not wide there must still cover its two columns. Checked on the main menu and
// the result screen, with ambiguous characters narrow (libvterm) and wide (a model
// terminal fed the same bytes luit wrote).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pty_session.h"
#include "screen_checks.h"
#include "support/legacy_bridge.h"
#include "support/sjis.h"
#include "support/utf8_terminal.h"
#include "terminal/utf8.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr Millis kRunTimeout{90'000};

struct Bridge {
  const char* locale;   // LC_ALL for luit and the program
  const char* charmap;  // localedef's character map
  const char* luit_encoding;
  const char* program_iconv;  // the program's bytes
  const char* luit_iconv;     // the same bytes as luit decodes them
  bool euc;
};

std::ostream& operator<<(std::ostream& os, const Bridge& b) { return os << b.locale; }

// A text from the content files as luit shows it.
std::string AsBridged(const std::string& utf8, const Bridge& b) {
  return testing_support::LegacyToUtf8(testing_support::FromUtf8(utf8, b.program_iconv), b.luit_iconv, b.euc);
}

// The character that starts in a cell, "" for a blank cell or a right half.
using CellText = std::function<std::string(int row, int col)>;

CellText VtermCells(const PtySession& s) {
  return [&s](int row, int col) {
    const CellInfo cell = s.Cell(row, col);
    return cell.second_half || cell.text == " " ? std::string() : cell.text;
  };
}

CellText ModelCells(const testing_support::Utf8Terminal& t) {
  return [&t](int row, int col) { return t.At(row, col); };
}

// The text stands at (row, col), every character but ASCII covering two columns:
// its glyph in the first, nothing starting in the second.
testing::AssertionResult ShowsAt(const CellText& at, int row, int col, const std::string& utf8) {
  int c = col;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t length = std::max<std::size_t>(terminal::DecodeUtf8(std::string_view(utf8).substr(i)).length, 1);
    const std::string glyph = utf8.substr(i, length);
    const std::string shown = at(row, c);
    if (shown != (glyph == " " ? "" : glyph) || (length > 1 && !at(row, c + 1).empty())) {
      return testing::AssertionFailure() << "\"" << utf8 << "\" at (" << row << ", " << col << "): column " << c
                                         << " shows \"" << shown << "\" then \"" << at(row, c + 1) << "\"";
    }
    c += length > 1 ? 2 : 1;
    i += length;
  }
  return testing::AssertionSuccess();
}

// A frame of ☆ corners, ー edges and ｜ sides; `skip` columns of the top edge are
// under a title.
void ExpectFrame(const CellText& at, int top, int left, int height, int width, std::pair<int, int> skip = {0, 0}) {
  const int right = left + 2 * width - 2;
  const int bottom = top + height - 1;
  for (int row : {top, bottom}) {
    EXPECT_TRUE(ShowsAt(at, row, left, "☆"));
    EXPECT_TRUE(ShowsAt(at, row, right, "☆"));
    for (int col = left + 2; col < right; col += 2) {
      if (row == top && col + 1 >= skip.first && col <= skip.second) continue;
      EXPECT_TRUE(ShowsAt(at, row, col, "ー"));
    }
  }
  for (int row = top + 1; row < bottom; ++row) {
    EXPECT_TRUE(ShowsAt(at, row, left, "｜"));
    EXPECT_TRUE(ShowsAt(at, row, right, "｜"));
  }
}

void ExpectMainMenu(const CellText& at, const Bridge& b) {
  ExpectFrame(at, 5, 5, 18, 30, {19, 32});
  EXPECT_TRUE(ShowsAt(at, 5, 20, AsBridged(ContentLines("main-menu.txt", "main_menu.title").at(0), b)));
  const std::vector<std::string> labels = ContentLines("main-menu.txt", "main_menu.labels");
  const int rows[] = {8, 10, 12, 15};
  for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_TRUE(ShowsAt(at, rows[i], 20, AsBridged(labels[i], b)));
  EXPECT_TRUE(ShowsAt(at, 18, 20, AsBridged(ContentLines("main-menu.txt", "main_menu.prompt").at(0), b)));
}

// The result screen for score 15 (75 %): title, score, chart frame, label, bar, scale.
void ExpectResult(const CellText& at, const Bridge& b) {
  EXPECT_TRUE(ShowsAt(at, 1, 2, AsBridged(ContentLines("result.txt", "result.title").at(0), b)));
  EXPECT_TRUE(ShowsAt(at, 3, 10, AsBridged(ContentLines("result.txt", "result.score_label").at(0), b) + "15"));
  ExpectFrame(at, 1, 38, 17, 16);
  const std::string label = ContentLines("result.txt", "chart.label").at(0) + "75.0" +
                            ContentLines("result.txt", "chart.percent_sign").at(0);
  EXPECT_TRUE(ShowsAt(at, 2, 40, AsBridged(label, b)));
  const std::vector<std::string> scale = ContentLines("result.txt", "chart.scale");
  EXPECT_TRUE(ShowsAt(at, 4, 40, "|" + std::string(14, '*') + scale[0].substr(15)));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(ShowsAt(at, 4 + i, 40, AsBridged(scale[static_cast<std::size_t>(i)], b)));
  EXPECT_TRUE(ShowsAt(at, 9, 40, AsBridged(ContentLines("advice.txt", "advice.80").at(0), b)));
}

class E2ELuit : public testing::TestWithParam<Bridge> {
 protected:
  void SetUp() override {
    locales_ = fs::temp_directory_path() / ("soramine-luit-" + std::to_string(getpid()));
    fs::create_directories(locales_);
  }
  void TearDown() override { fs::remove_all(locales_); }
  fs::path locales_;
};

TEST_P(E2ELuit, FramesTextAndChartKeepTheirColumnsNarrowAndWide) {
  const Bridge& b = GetParam();
  ASSERT_TRUE(fs::exists(SORAMINE_LUIT)) << SORAMINE_LUIT << " is missing: scripts/unpack-luit unpacks it";
  const std::string make = std::string("localedef -c --no-warnings=ascii -i ja_JP -f ") + b.charmap + " '" +
                           (locales_ / b.locale).string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()) >> 8 & 0xff, 0) << "localedef could not build " << b.locale;

  PtySession s(InputKind::kTerminal, {"/usr/bin/env", "LOCPATH=" + locales_.string(), std::string("LC_ALL=") + b.locale,
                                      SORAMINE_LUIT, "-encoding", b.luit_encoding, "--", SORAMINE_BINARY});
  const std::string prompt = AsBridged(ContentLines("main-menu.txt", "main_menu.prompt").at(0), b);
  ASSERT_TRUE(s.WaitUntil([&] { return TextMatches(s, 18, 20, prompt); }, kStartTimeout)) << s.ScreenDump();
  s.Settle(Millis(100));
  {
    SCOPED_TRACE("main menu, ambiguous narrow");
    ExpectMainMenu(VtermCells(s), b);
  }
  testing_support::Utf8Terminal wide(2);
  wide.Feed(s.Output());
  {
    SCOPED_TRACE("main menu, ambiguous wide");
    ExpectMainMenu(ModelCells(wide), b);
  }

  // 2, a, then 15 items answered 1 and 5 answered 0: score 15.
  std::string keys = "2a";
  for (int item = 1; item <= 20; ++item) keys += std::string(item == 1 ? "" : "\r") + (item <= 15 ? "1" : "0");
  const std::size_t mark = s.Output().size();
  s.SendKeys(keys);
  const std::string result_prompt = AsBridged(ContentLines("result.txt", "result.prompt").at(0), b);
  ASSERT_TRUE(s.WaitUntil([&] { return s.Output().size() > mark && TextMatches(s, 24, 5, result_prompt); },
                          kRunTimeout))
      << s.ScreenDump();
  s.Settle(Millis(100));
  {
    SCOPED_TRACE("result screen, ambiguous narrow");
    ExpectResult(VtermCells(s), b);
  }
  testing_support::Utf8Terminal wide_result(2);
  wide_result.Feed(s.Output());
  {
    SCOPED_TRACE("result screen, ambiguous wide");
    ExpectResult(ModelCells(wide_result), b);
  }
  s.SendKeys("w4");
  EXPECT_TRUE(ExitedWith(s.WaitExit(kExitTimeout), 0));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, E2ELuit,
    testing::Values(Bridge{"ja_JP.SJIS", "SHIFT_JIS", "SJIS", "CP932", "SHIFT_JIS", false},
                    Bridge{"ja_JP.EUC-JP", "EUC-JP", "eucJP", "EUC-JP-MS", "EUC-JP", true}),
    [](const testing::TestParamInfo<Bridge>& param_info) { return std::string(param_info.param.euc ? "EucJp" : "ShiftJis"); });

}  // namespace
}  // namespace e2e
