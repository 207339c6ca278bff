// The one reading of the screens' stream: what the sink is given for which bytes,
// however the writes cut them.
#include "terminal/stream_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "terminal/screen_model.h"

namespace terminal {
namespace {

// What the sink is given, each as a word: T<bytes> characters (written back as
// Shift_JIS), K<code> a control, S<bytes> a sequence.
class SinkLog : public StreamSink {
 public:
  // The log gets one word per call, so a run split in two shows up as two T words. A code above
  // 0xFF goes back to two bytes, high byte first: 0x925f becomes 92 5f, while 0xb1 stays one byte.
  void Characters(std::span<const std::uint16_t> codes) override {
    std::string text;
    for (const std::uint16_t code : codes) {
      if (code > 0xFF) text += static_cast<char>(code >> 8);
      text += static_cast<char>(code & 0xFF);
    }
    words.push_back("T" + text);
  }
  void Control(std::uint8_t byte) override { words.push_back("K" + std::to_string(byte)); }
  void Sequence(std::string_view sequence) override { words.push_back("S" + std::string(sequence)); }
  std::vector<std::string> words;
};

// Each string in writes is a separate Read call, so a cut is placed by splitting a string in two;
// want is the whole log once Finish has run.
struct ReadCase {
  const char* name;
  std::vector<std::string> writes;
  std::vector<std::string> want;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.name; }

class StreamReaderReads : public testing::TestWithParam<ReadCase> {};

// One reader takes all the writes, since what it holds between calls is under test. Finish has to
// come before the comparison: for "a\x92" it is what turns the held lead byte into the last word,
// "T?".
TEST_P(StreamReaderReads, WhatTheSinkIsGiven) {
  StreamReader reader;
  SinkLog log;
  for (const std::string& w : GetParam().writes) reader.Read(w, log);
  reader.Finish(log);
  EXPECT_EQ(log.words, GetParam().want);
}

// A byte that breaks a character or sequence is read again on its own. In "\x92 " the space is no
// trail byte, so the run is a question mark and then the space. Literals such as "\x7f" "b" are
// split because a hex escape would otherwise take the b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamReaderReads,
    testing::Values(
        ReadCase{"TextIsOneRunUpToASequence", {"ab\x92\x5f\xb1\x1b[2Jcd"}, {"Tab\x92\x5f\xb1", "S\x1b[2J", "Tcd"}},
        ReadCase{"ALoneCharacterIsARunOfOne", {"\x1b[B\x86\xa4\x1b[2Dx"}, {"S\x1b[B", "T\x86\xa4", "S\x1b[2D", "Tx"}},
        ReadCase{"ALeadByteJoinsItsTrailFromTheNextWrite", {"ab\x92", "\x5f"}, {"Tab", "T\x92\x5f"}},
        ReadCase{"ALeadByteWithoutATrailIsAQuestionMark", {"\x92 "}, {"T? "}},
        ReadCase{"ALeadByteBeforeAnEscapeIsAQuestionMark", {"\x92\x1b[0m"}, {"T?", "S\x1b[0m"}},
        ReadCase{"ALeadByteCutOffByTheEndIsAQuestionMark", {"a\x92"}, {"Ta", "T?"}},
        ReadCase{"BytesThatAreNoCharacterAreQuestionMarks", {"\x80\xa0\xfd\xff"}, {"T????"}},
        ReadCase{"OnlyBelCrAndLfPass", {"a\x01\x07\x08\x09\x0e\r\n\x7f" "b"}, {"Ta", "K7", "K13", "K10", "Tb"}},
        ReadCase{"ASequenceCutAcrossWritesIsOneSequence", {"\x1b[3", "3m"}, {"S\x1b[33m"}},
        ReadCase{"AShapelessSequenceIsDroppedAndItsLastByteReadAfresh", {"\x1b\x01xy"}, {"Txy"}},
        ReadCase{"AnEscapeBeforeAHighByteIsDropped", {"\x1b\x92\x5f"}, {"T\x92\x5f"}},
        ReadCase{"ASequenceCutOffByTheEndIsDropped", {"\x1b[3"}, {}}),
    [](const testing::TestParamInfo<ReadCase>& param_info) { return std::string(param_info.param.name); });

// Escape and BEL leave no word, although BEL passes when it comes through Read. The last two keys
// arrive in separate calls and still form one character, so the reader holds an echoed lead byte
// too.
TEST(StreamReaderEcho, KeysShowAsCharactersOrACarriageReturnAndNothingElse) {
  StreamReader reader;
  SinkLog log;
  for (const std::uint8_t key : {'1', '\r', '\x1b', '\x07', '\x82', '\x50'}) reader.ReadEcho(key, log);
  EXPECT_EQ(log.words, (std::vector<std::string>{"T1", "K13", "T\x82\x50"}));
}

// With "\x1b[" open, an echoed m would complete a sequence if the two inputs shared their state;
// it is logged as text instead. Likewise 5f could be the trail of the held 92, but the lead
// becomes a question mark and the key shows as its own character, an underscore.
TEST(StreamReaderEcho, AKeyNeverContinuesTheScreensSequenceOrCharacter) {
  StreamReader reader;
  SinkLog log;
  reader.Read("\x1b[", log);
  reader.ReadEcho('m', log);
  reader.Read("\x92", log);
  reader.ReadEcho('\x5f', log);
  EXPECT_EQ(log.words, (std::vector<std::string>{"Tm", "T?_"}));
}

// However the writes cut the stream, the model it builds is the same.
TEST(StreamReaderCuts, CuttingTheStreamAnywhereBuildsTheSameScreen) {
  // The fixed seed gives the same streams on every run, so the round number in a failure message
  // is enough to find it again.
  std::mt19937 rng(20261220);
  for (int round = 0; round < 300; ++round) {
    std::string stream;
    const int length = 1 + static_cast<int>(rng() % 200);
    for (int i = 0; i < length; ++i) {
      // Half the draws are single random bytes, which make stray leads and broken escapes; the
      // rest are well-formed characters and sequences, long enough for cuts to fall inside them.
      switch (rng() % 4) {
        case 0: stream += "\x92\x5f\x81\x99\x86\xa2"; break;
        case 1: stream += "\x1b[33m\x1b[2J\x1b[3;5H"; break;
        default: stream += static_cast<char>(rng() % 256); break;
      }
    }
    ScreenModel whole;
    StreamReader reader;
    reader.Read(stream, whole);
    reader.Finish(whole);
    ScreenModel pieces;
    StreamReader cut_reader;
    for (std::size_t at = 0; at < stream.size();) {
      // Pieces are 1 to 5 bytes, capped at what is left: with 3 bytes to go, a draw of 5 takes 3.
      // The minimum of 1 keeps the loop moving.
      const std::size_t take = std::min<std::size_t>(1 + rng() % 5, stream.size() - at);
      cut_reader.Read(std::string_view(stream).substr(at, take), pieces);
      at += take;
    }
    cut_reader.Finish(pieces);
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      for (int col = 1; col <= ScreenModel::kCols; ++col) {
        ASSERT_EQ(pieces.At(row, col), whole.At(row, col)) << "round " << round << ", cell " << row << "," << col;
      }
    }
    // Cells alone would miss a cursor move or a colour selection at the end of the stream with no
    // text after it.
    ASSERT_EQ(pieces.cursor(), whole.cursor()) << "round " << round;
    ASSERT_EQ(pieces.attributes(), whole.attributes()) << "round " << round;
  }
}

}  // namespace
}  // namespace terminal
