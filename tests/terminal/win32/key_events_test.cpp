// Console key events (UTF-16 units) to the UTF-8 the KeyDecoder takes, and on to
// Shift_JIS keys with the Windows conversions.
#include "terminal/win32/key_events.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "terminal/key_decoder.h"

namespace terminal {
namespace {

// Follows console key events through each stage and then through the stages joined. TypedUnit
// decides whether an event types a UTF-16 unit, KeySequence gives an escape sequence for a key
// without a character, and KeyEventText turns the results into UTF-8, which KeyDecoder turns into
// the Shift_JIS keys the screens read. KeyEventText keeps state from one call to the next, so each
// test starts with a fresh one and adds its events in order.
constexpr std::uint16_t kAlt = 0x12;
constexpr std::uint16_t kKeyA = 0x41;
constexpr std::uint16_t kUp = 0x26;
constexpr std::uint16_t kEscape = 0x1B;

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

// A unit of 0 stands for no character, both in the event and in the answer. Releases type nothing,
// with one exception: the release of Alt that carries a character composed on the number pad. Esc
// types 0x1B even when its event has no character, but only on the press.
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

struct SequenceCase {
  const char* name;
  bool key_down;
  std::uint16_t virtual_key;
  char16_t unit;
  std::string_view sequence;
};

class KeyEventSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(KeyEventSequence, IsAnXtermSequenceOrNone) {
  const SequenceCase& c = GetParam();
  EXPECT_EQ(KeySequence(c.key_down, c.virtual_key, c.unit), c.sequence);
}

// A sequence comes only from a press whose unit is 0. Key 0x2E gives one without a character but
// none with '.', and Esc gives none because TypedUnit already types it; otherwise one press would
// arrive twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEventSequence,
    testing::Values(SequenceCase{"Up", true, kUp, 0, "\x1b[A"},
                    SequenceCase{"Left", true, 0x25, 0, "\x1b[D"},
                    SequenceCase{"Home", true, 0x24, 0, "\x1b[H"},
                    SequenceCase{"PageDown", true, 0x22, 0, "\x1b[6~"},
                    SequenceCase{"Delete", true, 0x2E, 0, "\x1b[3~"},
                    SequenceCase{"F1", true, 0x70, 0, "\x1bOP"},
                    SequenceCase{"F5", true, 0x74, 0, "\x1b[15~"},
                    SequenceCase{"F12", true, 0x7B, 0, "\x1b[24~"},
                    SequenceCase{"F24", true, 0x87, 0, "\x1b[24;2~"},
                    SequenceCase{"ReleaseSendsNothing", false, kUp, 0, ""},
                    SequenceCase{"KeyWithACharacterIsTyped", true, 0x2E, u'.', ""},
                    SequenceCase{"ShiftIsNoKey", true, 0x10, 0, ""},
                    SequenceCase{"EscapeIsTyped", true, kEscape, 0, ""}),
    [](const testing::TestParamInfo<SequenceCase>& param_info) { return std::string(param_info.param.name); });

struct UnitsCase {
  const char* name;
  std::vector<char16_t> units;
  unsigned repeat;
  std::string utf8;
};

class KeyEventUnits : public testing::TestWithParam<UnitsCase> {};

TEST_P(KeyEventUnits, BecomeUtf8) {
  KeyEventText text;
  std::string utf8;
  // One KeyEventText takes all the units, since a surrogate pair is split over two calls: D83D and
  // DE00 join as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  for (char16_t unit : GetParam().units) text.Add(unit, GetParam().repeat, utf8);
  EXPECT_EQ(utf8, GetParam().utf8);
}

// A repeat count of 0 still types once. A half without its partner becomes U+FFFD, and a unit that
// follows a lone high half is kept. The "1" stands in a literal of its own so that the hex escape
// before it does not take it in.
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

TEST(KeyEvents, HighHalfWaitsForTheNextEvent) {
  KeyEventText text;
  std::string utf8;
  // Nothing may come out yet: whether this half is part of a pair is known only when the next unit
  // arrives.
  text.Add(u'\xD83D', 1, utf8);
  EXPECT_EQ(utf8, "");
  text.Add(u'\xDE00', 1, utf8);
  EXPECT_EQ(utf8, "😀");
}

// The whole input path as the Windows console runs it, Windows conversions included.
TEST(KeyEvents, EventsReachTheScreensAsShiftJisKeys) {
  KeyEventText text;
  KeyDecoder decoder(TerminalEncoding::kUtf8);
  std::string utf8;
  for (char16_t unit : {u'\xFF11', u'2', u'\x80C6', u'\xFF71', u'\xD83D', u'\xDE00', u'\r'}) text.Add(unit, 1, utf8);
  std::string keys;
  decoder.Feed(utf8, keys);
  EXPECT_EQ(keys, "\x82?" "2" "\x92?" "\xb1" "?" "\r");  // １ 2 胆 ｱ (no form) Enter
}

// Builds key presses only; the cases that need a release write the KeyEvent out in full.
KeyEvent Press(std::uint16_t virtual_key, char16_t unit = 0, unsigned repeat = 1, std::uint32_t control_keys = 0) {
  return {true, virtual_key, unit, repeat, control_keys};
}

// Runs events through AddEvent and the decoder and returns the keys. A high surrogate in the last
// event would not show in the result, because KeyEventText lets go of it only when another event
// follows.
std::string KeysOf(const std::vector<KeyEvent>& events) {
  KeyEventText text;
  std::string utf8;
  for (const KeyEvent& event : events) text.AddEvent(event, utf8);
  KeyDecoder decoder(TerminalEncoding::kUtf8);
  std::string keys;
  decoder.Feed(utf8, keys);
  // Ends the input, so that an Esc at the very end counts as a key and not as the start of a
  // sequence.
  decoder.Finish(keys);
  return keys;
}

constexpr std::uint32_t kLeftAlt = 0x0002, kRightAlt = 0x0001, kLeftCtrl = 0x0008;

struct EventsCase {
  const char* name;
  std::vector<KeyEvent> events;
  std::string keys;
};

class KeyEventKeys : public testing::TestWithParam<EventsCase> {};

// Keys without a character reach the screens as one unmappable key each, and Alt
// with a character as Esc and that character, as from a terminal.
TEST_P(KeyEventKeys, ReachTheScreens) { EXPECT_EQ(KeysOf(GetParam().events), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyEventKeys,
    testing::Values(
        EventsCase{"ArrowFunctionAndEditingKeys",
                   {Press(kUp), {false, kUp, 0, 1, 0}, Press(0x74), Press(0x24), Press(0x2E), Press(kKeyA, u'1')},
                   "????1"},
        EventsCase{"HeldArrowRepeats", {Press(kUp, 0, 3)}, "???"},
        EventsCase{"KeyCutsASurrogatePairShort", {Press(0, u'\xD83D'), Press(0x75)}, "??"},
        EventsCase{"AltDigit", {Press(kAlt, 0, 1, kLeftAlt), Press('1', u'1', 1, kLeftAlt), Press('1', u'1')}, "\x1b" "1" "1"},
        EventsCase{"HeldAltKeyRepeats", {Press('X', u'x', 2, kRightAlt)}, "\x1bx\x1bx"},
        EventsCase{"AltGrCharacterIsTyped", {Press('Q', u'@', 1, kRightAlt | kLeftCtrl)}, "@"},
        EventsCase{"AltNumpadCharacterIsTyped", {{false, kAlt, u'\xFF11', 1, kLeftAlt}}, "\x82?"},
        EventsCase{"AltSurrogatePairIsEscAndOneKey",
                   {Press(0, u'\xD83D', 1, kLeftAlt), Press(0, u'\xDE00', 1, kLeftAlt)}, "\x1b?"},
        EventsCase{"LoneEsc", {Press(kEscape)}, "\x1b"}),
    [](const testing::TestParamInfo<EventsCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace terminal
