// Exact bytes of every console operation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen/console_ops.h"
#include "support/recording_console.h"

namespace screen {
namespace {

// Runs each console operation against a RecordingConsole and compares the bytes it sent with an
// exact string, so a sequence with the same effect but another spelling fails. The key tests
// script the input instead and look at the returned key, the echo and what happens when the keys
// run out.
struct OpCase {
  const char* name;
  std::function<void(Console&)> op;
  std::string bytes;
};

class ConsoleOpBytes : public testing::TestWithParam<OpCase> {};

TEST_P(ConsoleOpBytes, SendsExactly) {
  // Each case gets a new console, so the output holds the bytes of this one operation.
  RecordingConsole con;
  GetParam().op(con);
  EXPECT_EQ(con.output(), GetParam().bytes);
}

// Some arguments are left out of the sequence: position 0, 0 becomes ESC[H, and a distance of 1
// becomes ESC[B or ESC[D, yet position 1, 1 is written in full. Real numbers keep at least one
// decimal, so 75.0 does not shrink to "75", and 0.125 keeps all three of its digits.
INSTANTIATE_TEST_SUITE_P(
    All, ConsoleOpBytes,
    testing::Values(
        OpCase{"ClearScreen", [](Console& c) { ClearScreen(c); }, "\x1b[2J"},
        OpCase{"MoveCursor_24_5", [](Console& c) { MoveCursor(c, 24, 5); }, "\x1b[24;5H"},
        OpCase{"MoveCursor_0_0", [](Console& c) { MoveCursor(c, 0, 0); }, "\x1b[H"},
        OpCase{"MoveCursor_1_1", [](Console& c) { MoveCursor(c, 1, 1); }, "\x1b[1;1H"},
        OpCase{"SetAttributes_0", [](Console& c) { SetAttributes(c, 0); }, "\x1b[0m"},
        OpCase{"SetAttributes_5_44", [](Console& c) { SetAttributes(c, {5, 44}); }, "\x1b[5;44m"},
        OpCase{"SetAttributes_4_37", [](Console& c) { SetAttributes(c, {4, 37}); }, "\x1b[4;37m"},
        OpCase{"CursorDown_1", [](Console& c) { CursorDown(c, 1); }, "\x1b[B"},
        OpCase{"CursorDown_3", [](Console& c) { CursorDown(c, 3); }, "\x1b[3B"},
        OpCase{"CursorLeft_2", [](Console& c) { CursorLeft(c, 2); }, "\x1b[2D"},
        OpCase{"CursorLeft_1", [](Console& c) { CursorLeft(c, 1); }, "\x1b[D"},
        OpCase{"PutChar_Esc", [](Console& c) { PutChar(c, 27); }, "\x1b"},
        OpCase{"Beep", [](Console& c) { Beep(c); }, "\x07"},
        OpCase{"NewLine", [](Console& c) { NewLine(c); }, "\r\n"},
        OpCase{"WriteText_Sjis", [](Console& c) { WriteText(c, std::string_view("\x81\x99 a\r\nb")); },
               "\x81\x99 a\r\nb"},
        OpCase{"WriteText_Int_0", [](Console& c) { WriteText(c, 0); }, "0"},
        OpCase{"WriteText_Int_20", [](Console& c) { WriteText(c, 20); }, "20"},
        OpCase{"WriteText_Int_Negative", [](Console& c) { WriteText(c, -7); }, "-7"},
        OpCase{"WriteText_Real_0", [](Console& c) { WriteText(c, 0.0); }, "0.0"},
        OpCase{"WriteText_Real_75", [](Console& c) { WriteText(c, 75.0); }, "75.0"},
        OpCase{"WriteText_Real_100", [](Console& c) { WriteText(c, 100.0); }, "100.0"},
        OpCase{"WriteText_Real_Fraction", [](Console& c) { WriteText(c, 2.5); }, "2.5"},
        OpCase{"WriteText_Real_TrailingZeros", [](Console& c) { WriteText(c, 0.125); }, "0.125"}),
    [](const testing::TestParamInfo<OpCase>& param_info) { return std::string(param_info.param.name); });

TEST(ReadKey, EchoShowsTheKeyAndEnterAsCarriageReturn) {
  RecordingConsole con("\r1");
  EXPECT_EQ(ReadKeyEcho(con), 13);
  EXPECT_EQ(ReadKeyEcho(con), '1');
  // Enter is echoed as a bare "\r", without the "\n" that NewLine adds.
  EXPECT_EQ(con.output(), "\r1");
  EXPECT_EQ(con.key_reads(), 2u);
}

TEST(ReadKey, SilentShowsNothing) {
  RecordingConsole con("x\x1b");
  EXPECT_EQ(ReadKeySilent(con), 'x');
  // Esc comes back as the plain key 27, like any other byte.
  EXPECT_EQ(ReadKeySilent(con), 27);
  EXPECT_EQ(con.output(), "");
}

TEST(ReadKey, NoKeysLeftEndsInput) {
  RecordingConsole con;
  // Running out of keys is reported by an exception, not by a key value, so no caller can mistake
  // it for input. The quiz tests rely on this to stop a run at a chosen prompt.
  EXPECT_THROW(ReadKeySilent(con), InputClosed);
}

}  // namespace
}  // namespace screen
