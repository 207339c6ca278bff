// Console key events (UTF-16 units) to the UTF-8 the KeyDecoder takes, and on to
// Shift_JIS keys with the Windows conversions.
#include "terminal/win32/key_events.h"

#include <gtest/gtest.h>

#include <vector>

#include "terminal/key_decoder.h"

namespace terminal {
namespace {

// Windows virtual-key codes written as numbers, since windows.h is not included here; they equal
// VK_MENU, the A key, VK_UP and VK_ESCAPE.
constexpr std::uint16_t kAlt = 0x12;
constexpr std::uint16_t kKeyA = 0x41;
constexpr std::uint16_t kUp = 0x26;
constexpr std::uint16_t kEscape = 0x1B;

// One key event and the UTF-16 unit it should type; a typed value of 0 means the event types
// nothing.
struct EventCase {
  const char* name;
  bool key_down;
  std::uint16_t virtual_key;
  char16_t unit;
  char16_t typed;
};

class KeyEventCharacter : public testing::TestWithParam<EventCase> {};

TEST_P(KeyEventCharacter, IsTypedOrNot) {
  const EventCase& c = GetParam();
  EXPECT_EQ(TypedUnit(c.key_down, c.virtual_key, c.unit), c.typed);
}

// A release types nothing unless it is Alt's and carries a character. A press passes its unit on,
// except that Escape gives 0x1b even when the event brings 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEventCharacter,
    testing::Values(EventCase{"KeyPress", true, kKeyA, u'a', u'a'},
                    EventCase{"ReleaseRepeatsNothing", false, kKeyA, u'a', 0},
                    EventCase{"ArrowWithoutVtInputHasNoCharacter", true, kUp, 0, 0},
                    EventCase{"AltNumpadCharacterComesOnTheRelease", false, kAlt, u'\xFF11', u'\xFF11'},
                    EventCase{"InputMethodCharacterHasNoKeyCode", true, 0, u'\xFF11', u'\xFF11'},
                    EventCase{"EscapeKey", true, kEscape, u'\x1b', u'\x1b'},
                    EventCase{"EscapeKeyWithoutACharacter", true, kEscape, 0, u'\x1b'},
                    EventCase{"EscapeRelease", false, kEscape, 0, 0}),
    [](const testing::TestParamInfo<EventCase>& param_info) { return std::string(param_info.param.name); });

// The units arrive as separate events, each with the same repeat count, and utf8 is all they
// produce together.
struct UnitsCase {
  const char* name;
  std::vector<char16_t> units;
  unsigned repeat;
  std::string utf8;
};

class KeyEventUnits : public testing::TestWithParam<UnitsCase> {};

// One KeyEventText serves the whole row because it holds a high surrogate between calls; Add
// appends to utf8 and does not clear it.
TEST_P(KeyEventUnits, BecomeUtf8) {
  KeyEventText text;
  std::string utf8;
  for (char16_t unit : GetParam().units) text.Add(unit, GetParam().repeat, utf8);
  EXPECT_EQ(utf8, GetParam().utf8);
}

// D83D and DE00 join to U+1F600. When 1 follows D83D instead, the held half comes out first as
// U+FFFD (EF BF BD) and the 1 is kept. A repeat count of 0 still types the key once.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEventUnits,
    testing::Values(UnitsCase{"AsciiAndEnter", {u'1', u'\r', u'\x1b'}, 1, "1\r\x1b"},
                    UnitsCase{"FullWidthDigit", {u'\xFF11'}, 1, "１"},
                    UnitsCase{"HalfWidthKatakana", {u'\xFF71'}, 1, "ｱ"},
                    UnitsCase{"HeldKeyRepeats", {u'x'}, 3, "xxx"},
                    UnitsCase{"NoRepeatCountIsOnce", {u'x'}, 0, "x"},
                    UnitsCase{"SurrogatePairIsOneCharacter", {u'\xD83D', u'\xDE00'}, 1, "😀"},
                    UnitsCase{"LoneHighHalfThenAscii", {u'\xD83D', u'1'}, 1, "\xEF\xBF\xBD" "1"},
                    UnitsCase{"LoneLowHalf", {u'\xDE00'}, 1, "\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<UnitsCase>& param_info) { return std::string(param_info.param.name); });

// Empty output after the first Add means the half is held, not lost.
TEST(KeyEvents, HighHalfWaitsForTheNextEvent) {
  KeyEventText text;
  std::string utf8;
  text.Add(u'\xD83D', 1, utf8);
  EXPECT_EQ(utf8, "");
  text.Add(u'\xDE00', 1, utf8);
  EXPECT_EQ(utf8, "😀");
}

// The whole input path as WindowsConsole runs it, Windows conversions included.
TEST(KeyEvents, EventsReachTheScreensAsShiftJisKeys) {
  KeyEventText text;
  KeyDecoder decoder(TerminalEncoding::kUtf8);
  std::string utf8;
  for (char16_t unit : {u'\xFF11', u'2', u'\x80C6', u'\xFF71', u'\xD83D', u'\xDE00', u'\r'}) text.Add(unit, 1, utf8);
  std::string keys;
  decoder.Feed(utf8, keys);
  // Seven units become eight key bytes: １ and 胆 take two each, and the surrogate pair shrinks to
  // one question mark. The literals are split because a hex escape runs on through any hex digit
  // after it, so \x50 followed by 2 would read as \x502.
  EXPECT_EQ(keys, "\x82\x50" "2" "\x92\x5f" "\xb1" "?" "\r");  // １ 2 胆 ｱ (no form) Enter
}

}  // namespace
}  // namespace terminal
