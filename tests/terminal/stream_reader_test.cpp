// The one reading of the screens' stream: which tokens come out of which bytes,
// however the writes cut them.
#include "terminal/stream_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terminal {
namespace {

// Each token written as a word: T<bytes> a run, C<code> one character alone, K<code> a
// control, S<bytes> a sequence.
class TokenLog : public TokenSink {
 public:
  void Take(const StreamToken& token) override {
    switch (token.kind) {
      case StreamToken::Kind::kText: words.push_back("T" + std::string(token.bytes)); break;
      case StreamToken::Kind::kCharacter: words.push_back("C" + std::to_string(token.code)); break;
      case StreamToken::Kind::kControl: words.push_back("K" + std::to_string(token.code)); break;
      case StreamToken::Kind::kSequence: words.push_back("S" + std::string(token.bytes)); break;
    }
  }
  std::vector<std::string> words;
};

struct ReadCase {
  const char* name;
  std::vector<std::string> writes;
  std::vector<std::string> want;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.name; }

class StreamReaderReads : public testing::TestWithParam<ReadCase> {};

TEST_P(StreamReaderReads, TheTokens) {
  StreamReader reader;
  TokenLog log;
  for (const std::string& w : GetParam().writes) reader.Read(w, log);
  reader.Finish(log);
  EXPECT_EQ(log.words, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamReaderReads,
    testing::Values(
        ReadCase{"TextIsOneRunUpToASequence", {"ab\x92\x5f\xb1\x1b[2Jcd"}, {"Tab\x92\x5f\xb1", "S\x1b[2J", "Tcd"}},
        ReadCase{"ALoneCharacterIsACharacter", {"\x1b[B\x86\xa4\x1b[2Dx"}, {"S\x1b[B", "C34468", "S\x1b[2D", "C120"}},
        ReadCase{"ALeadByteJoinsItsTrailFromTheNextWrite", {"ab\x92", "\x5f"}, {"Tab", "C37471"}},
        ReadCase{"ALeadByteWithoutATrailIsAQuestionMark", {"\x92 "}, {"C63", "C32"}},
        ReadCase{"ALeadByteCutOffByTheEndIsAQuestionMark", {"\x92"}, {"C63"}},
        ReadCase{"AByteThatIsNoCharacterIsAQuestionMark", {"\x80"}, {"C63"}},
        ReadCase{"OnlyBelCrAndLfPass", {"\x01\x07\x08\r\n\x7f"}, {"K7", "K13", "K10"}},
        ReadCase{"ASequenceCutAcrossWritesIsOneToken", {"\x1b[3", "3m"}, {"S\x1b[33m"}},
        ReadCase{"AShapelessSequenceIsDroppedAndItsLastByteReadAfresh", {"\x1b\x01xy"}, {"Txy"}},
        ReadCase{"ASequenceCutOffByTheEndIsDropped", {"\x1b[3"}, {}}),
    [](const testing::TestParamInfo<ReadCase>& param_info) { return std::string(param_info.param.name); });

TEST(StreamReaderEcho, KeysShowAsCharactersOrACarriageReturnAndNothingElse) {
  StreamReader reader;
  TokenLog log;
  for (const std::uint8_t key : {'1', '\r', '\x1b', '\x07', '\x82', '\x50'}) reader.ReadEcho(key, log);
  EXPECT_EQ(log.words, (std::vector<std::string>{"C49", "K13", "C33360"}));
}

TEST(StreamReaderEcho, AKeyNeverContinuesTheScreensSequenceOrCharacter) {
  StreamReader reader;
  TokenLog log;
  reader.Read("\x1b[", log);
  reader.ReadEcho('m', log);
  reader.Read("\x92", log);
  reader.ReadEcho('\x5f', log);
  EXPECT_EQ(log.words, (std::vector<std::string>{"C109", "C63", "C95"}));
}

}  // namespace
}  // namespace terminal
