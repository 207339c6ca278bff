// The plain side: each screen as its reading text, written once it is complete,
// and nothing a terminal would act on but the line feed and the bell.
#include "terminal/plain_side.h"

#include <gtest/gtest.h>

#include <string>

#include "support/model_feed.h"
#include "support/string_platform.h"
#include "terminal/reading_text.h"

namespace terminal {
namespace {

const std::string kA = "\x82\xA0";  // あ in Shift_JIS
const std::string kAUtf8 = "\xE3\x81\x82";

class PlainSideTest : public testing::Test {
 protected:
  // The screens write these bytes, and a person could see them (a pause, an echo).
  void Show(std::string_view bytes) {
    feed_.Write(bytes);
    side_.Show(model_);
    model_.Shown();
  }
  // The program waits for a key: what the side writes then.
  std::string Complete() {
    written_.clear();
    side_.WriteComplete();
    return written_;
  }

  std::string written_;
  testing_support::StringPlatform platform_{written_};
  ScreenModel model_;
  testing_support::ModelFeed feed_{model_};
  PlainSide side_{platform_, TerminalEncoding::kUtf8};
};

TEST_F(PlainSideTest, WritesTheScreenOnlyOnceItIsComplete) {
  Show("\x1b[2J\x1b[5;10H" + kA);
  Show(kA);  // a paced step
  EXPECT_EQ(written_, "");
  EXPECT_EQ(Complete(), kAUtf8 + kAUtf8 + "\n");
  EXPECT_EQ(Complete(), "") << "a screen left as it was is not written again";
}

TEST_F(PlainSideTest, ANewScreenComesAfterABlankLineAndTheBellsBeforeIt) {
  Show("\x1b[2J\x1b[1;1Hmenu\x1b[3;1Hpick 1");
  Complete();
  Show("\a\x1b[2J\x1b[1;1Hmenu\x1b[3;1Hpick 1");  // a wrong key: the bell, the screen again
  EXPECT_EQ(Complete(), "\a\nmenu\npick 1\n");
  Show("\a\x1b[3;1Hpick 1");  // only its prompt rewritten, as it was
  EXPECT_EQ(Complete(), "\a");
  Show("\x1b[3;1Hpick 2");  // changed without a clear: the screen again
  EXPECT_EQ(Complete(), "\nmenu\npick 2\n");
  side_.Forget();  // after a stop: it is written again in full
  EXPECT_EQ(Complete(), "\nmenu\npick 2\n");
}

TEST_F(PlainSideTest, TheTextIsTheReadingViews) {
  Show("\x1b[2J\x1b[2;1H\x81\x99\x86\xA2\x86\xA2\x81\x99\x1b[3;1H\x86\xA4" + kA + "\x86\xA4\x1b[4;1Hab  -> 1");
  EXPECT_EQ(Complete(), ReadingText(model_) + "\n");
  EXPECT_EQ(ReadingText(model_), kAUtf8 + "\nab\xEF\xBC\x9A" "1");
}

TEST_F(PlainSideTest, NoTypedKeyReachesTheTerminalAsAControlByte) {
  Show("\x1b[2J\x1b[1;1Hkey: ");
  for (int key = 0; key < 256; ++key) {
    feed_.Echo(static_cast<std::uint8_t>(key));
    side_.Show(model_);
    model_.Shown();
  }
  for (const char c : Complete()) {
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 || b == '\n') << "byte " << int(b);
    EXPECT_NE(b, 0x7F);
  }
}

TEST_F(PlainSideTest, NothingToGiveBackOnTheWayOut) {
  struct Keeping : testing_support::StringPlatform {
    using StringPlatform::StringPlatform;
    void KeepExitBytes(std::string_view bytes) override { kept = bytes; }
    std::string kept = "unset";
  };
  std::string written;
  Keeping platform(written);
  PlainSide side(platform, TerminalEncoding::kUtf8);
  side.KeepWayOut(PlanWayOut(model_, false, 0));
  EXPECT_EQ(platform.kept, "");
}

struct EncodingCase {
  TerminalEncoding encoding;
  std::string text;  // あ then ｱ (half-width) in that encoding
};

class PlainSideEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(PlainSideEncoding, WritesInTheTerminalsEncoding) {
  std::string written;
  testing_support::StringPlatform platform(written);
  PlainSide side(platform, GetParam().encoding);
  ScreenModel model;
  testing_support::ModelFeed(model).Write("\x1b[2J" + kA + "\xB1");
  side.Show(model);
  side.WriteComplete();
  EXPECT_EQ(written, GetParam().text + "\n");
}

INSTANTIATE_TEST_SUITE_P(Encodings, PlainSideEncoding,
                         testing::Values(EncodingCase{TerminalEncoding::kUtf8, "\xE3\x81\x82\xEF\xBD\xB1"},
                                         EncodingCase{TerminalEncoding::kShiftJis, "\x82\xA0\xB1"},
                                         EncodingCase{TerminalEncoding::kEucJp, "\xA4\xA2\x8E\xB1"},
                                         EncodingCase{TerminalEncoding::kGb18030, "\xA4\xA2\x84\x31\x97\x33"}));

}  // namespace
}  // namespace terminal
