// The terminal adapter's output side: Shift_JIS stream in, terminal bytes out.
#include "support/stream_encoding.h"
#include "terminal/back_colour_erase.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "terminal/char_width.h"
#include "terminal/charset_converter.h"
#include "terminal/cp932_glyphs.h"
#include "terminal/shift_jis_bytes.h"
#include "terminal/utf8.h"

namespace terminal {
namespace {

std::string Translate(std::string_view screen_bytes, TerminalEncoding encoding = TerminalEncoding::kUtf8) {
  testing_support::StreamEncoding stream(encoding);
  std::string out;
  stream.Write(screen_bytes, out);
  stream.Finish(out);
  return out;
}

const std::string kSlot = "  \x1b" "7\x1b[2D";  // clear two columns, save, step back
const std::string kSlotEnd = "\x1b" "8";          // back behind the slot

struct TranslateCase {
  const char* name;
  std::string in;
  std::string out;
};

class Utf8Output : public testing::TestWithParam<TranslateCase> {};

TEST_P(Utf8Output, Translates) { EXPECT_EQ(Translate(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Output,
    testing::Values(
        TranslateCase{"Ascii", "abc 123", "abc 123"},
        TranslateCase{"BackslashAndTildeStayAscii", "\\~", "\\~"},
        TranslateCase{"Kanji", "\x92\x5f\x90\xce", "胆石"},
        TranslateCase{"HalfWidthKatakana", "\xd8\xc0\xb0\xdd", "ﾘﾀｰﾝ"},
        TranslateCase{"FullWidthPunctuationIsWide", "\x81\x43\x81\x44", "，．"},
        TranslateCase{"FramePieces", "\x86\xa2\x86\xa4", "－｜"},
        TranslateCase{"AmbiguousStarGetsATwoColumnSlot", "\x81\x99", kSlot + "☆" + kSlotEnd},
        TranslateCase{"AmbiguousCircleArrowNote", "\x81\x9b\x81\xa8\x81\xa6",
                      kSlot + "○" + kSlotEnd + kSlot + "→" + kSlotEnd + kSlot + "※" + kSlotEnd},
        TranslateCase{"AmbiguousBoxDrawing", "\x84\x9f", kSlot + "─" + kSlotEnd},
        // The first clear comes before any selection: it selects light on black first.
        TranslateCase{"ClearScreenHomesTheCursorAndClearsInBlack", "\x1b[2J", "\x1b[0;37;40m\x1b[2J\x1b[H"},
        TranslateCase{"ClearAfterASelectionKeepsIt", "\x1b[33m\x1b[2J", "\x1b[0;37;40;33m\x1b[2J\x1b[H"},
        // Under a background of its own the clear still paints black, then the selection is back.
        TranslateCase{"ClearUnderABackgroundPaintsBlack", "\x1b[5;44m\x1b[2J",
                      "\x1b[0;37;40;5;44m\x1b[0;37;40m\x1b[2J\x1b[H\x1b[0;37;40;5;44m"},
        TranslateCase{"OtherEraseIsUnchanged", "\x1b[K", "\x1b[K"},
        // Every selection replaces the one before it, from light grey on black.
        TranslateCase{"AttributeSelectionReplaces", "\x1b[33m", "\x1b[0;37;40;33m"},
        TranslateCase{"AttributePairKeepsItsOwnBackground", "\x1b[5;41m", "\x1b[0;37;40;5;41m"},
        TranslateCase{"AttributeResetIsLightOnBlack", "\x1b[0m", "\x1b[0;37;40m"},
        TranslateCase{"EmptySelectionIsAReset", "\x1b[m", "\x1b[0;37;40m"},
        TranslateCase{"LeadingResetIsNotDoubled", "\x1b[0;33m", "\x1b[0;37;40;33m"},
        // The selection as the console shows it, from its normal text: the reset
        // drops the yellow before it.
        TranslateCase{"ResetInsideASelectionDropsWhatCameBefore", "\x1b[33;0;36m", "\x1b[0;37;40;36m"},
        TranslateCase{"SelectionInOneOrder", "\x1b[44;33;7;1;5;4m", "\x1b[0;37;40;1;4;5;7;33;44m"},
        TranslateCase{"CodesTheConsoleHadNoUseForAreLeftOut", "\x1b[2;38;33;99m", "\x1b[0;37;40;33m"},
        // Every whole clear homes the cursor, however its parameter is written.
        TranslateCase{"AWholeClearWrittenWithALeadingZero", "\x1b[02J", "\x1b[0;37;40m\x1b[2J\x1b[H"},
        TranslateCase{"CursorSequencesPassUnchanged", "\x1b[24;5H\x1b[B\x1b[2D\x1b[?7l", "\x1b[24;5H\x1b[B\x1b[2D\x1b[?7l"},
        TranslateCase{"BellCrLfPass", "\x07\r\n", "\x07\r\n"},
        TranslateCase{"OtherControlsAreDropped", "a\x01\x08\x09\x0e\x7f" "b", "ab"},
        TranslateCase{"LoneLeadBeforeSpace", "\x92 a", "? a"},
        TranslateCase{"LoneLeadBeforeEscape", "\x92\x1b[0m", "?\x1b[0;37;40m"},
        TranslateCase{"LoneLeadAtTheEnd", "a\x92", "a?"},
        TranslateCase{"BytesThatAreNoCharacter", "\x80\xa0\xfd\xff", "????"},
        TranslateCase{"PairWithNoCharacterShowsGeta", "\x85\x40", "〓"},
        TranslateCase{"BrokenEscapeIsDropped", "\x1b\x01x", "x"},
        TranslateCase{"EscapeBeforeHighByteIsDropped", "\x1b\x92\x5f", "胆"}),
    [](const testing::TestParamInfo<TranslateCase>& param_info) { return std::string(param_info.param.name); });

TEST(StreamEncoding, JoinsALeadByteWithATrailByteFromALaterWrite) {
  testing_support::StreamEncoding stream(TerminalEncoding::kUtf8);
  std::string out;
  stream.Write(" \x92", out);
  EXPECT_EQ(out, " ");  // held until the trail byte comes
  stream.Write("\x5f\x90", out);
  EXPECT_EQ(out, " 胆");
  stream.Write("\xce", out);
  EXPECT_EQ(out, " 胆石");
}

TEST(StreamEncoding, JoinsAnEscapeSequenceSplitAcrossWrites) {
  testing_support::StreamEncoding stream(TerminalEncoding::kUtf8);
  std::string out;
  stream.Write("\x1b", out);
  stream.Write("[3", out);
  EXPECT_EQ(out, "");
  stream.Write("3m", out);
  EXPECT_EQ(out, "\x1b[0;37;40;33m");
}

TEST(StreamEncoding, RestoreSequenceUndoesAutowrapAndCursorChanges) {
  testing_support::StreamEncoding stream(TerminalEncoding::kUtf8);
  std::string out;
  EXPECT_EQ(stream.RestoreSequence(), "");
  stream.Write("\x1b[?7l", out);
  EXPECT_EQ(stream.RestoreSequence(), "\x1b[?7h");
  stream.Write("\x1b[?25l", out);
  EXPECT_EQ(stream.RestoreSequence(), "\x1b[?7h\x1b[?25h");
  stream.Write("\x1b[?7h\x1b[?25h", out);
  EXPECT_EQ(stream.RestoreSequence(), "");
}

// Legacy encodings: the terminal's own bytes; a double-byte character goes into the
// two-column slot unless its Unicode form is wide both as CP932 (or EUC-JP-MS) reads
// it and as plain JIS X 0208 (glibc's SHIFT_JIS, EUC-JP; luit) reads it.
struct LegacyCase {
  const char* name;
  std::string in;
  std::string shift_jis;
  std::string euc_jp;
};

class LegacyOutput : public testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyOutput, Translates) {
  EXPECT_EQ(Translate(GetParam().in, TerminalEncoding::kShiftJis), GetParam().shift_jis);
  EXPECT_EQ(Translate(GetParam().in, TerminalEncoding::kEucJp), GetParam().euc_jp);
}

std::string Slot(const std::string& glyph) { return kSlot + glyph + kSlotEnd; }

INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyOutput,
    testing::Values(
        LegacyCase{"KanjiAndKana", "\x92\x5f\x82\xa0\xb1", "\x92\x5f\x82\xa0\xb1", "\xc3\xc0\xa4\xa2\x8e\xb1"},
        LegacyCase{"FramePiecesAreWideInBothReadings", "\x86\xa2\x86\xa4", "\x81\x5b\x81\x62", "\xa1\xbc\xa1\xc3"},
        LegacyCase{"AmbiguousStar", "\x81\x99", Slot("\x81\x99"), Slot("\xa1\xf9")},
        LegacyCase{"MinusSignInPlainJis", "\x81\x7c", Slot("\x81\x7c"), Slot("\xa1\xdd")},
        LegacyCase{"CentSignInPlainJis", "\x81\x91", Slot("\x81\x91"), Slot("\xa1\xf1")},
        LegacyCase{"FullWidthBackslashIsWideInBoth", "\x81\x5f", "\x81\x5f", "\xa1\xc0"},
        LegacyCase{"NecCircledDigitIsNoJisX0208", "\x87\x40", Slot("\x87\x40"), Slot("\xad\xa1")},
        // An NEC-selected IBM extension kanji, sent as CP932's own code for it (FA 5C):
        // no plain Shift_JIS form; EUC-JP reads it as JIS X 0212.
        LegacyCase{"IbmKanji", "\xed\x40", Slot("\xfa\x5c"), "\x8f\xd4\xe3"},
        LegacyCase{"PairWithNoCharacterShowsGeta", "\x85\x40", "\x81\xac", "\xa2\xae"}),
    [](const testing::TestParamInfo<LegacyCase>& param_info) { return std::string(param_info.param.name); });

// --- echo -----------------------------------------------------------------------------------

std::string EchoOf(std::initializer_list<std::uint8_t> keys) {
  testing_support::StreamEncoding stream(TerminalEncoding::kUtf8);
  std::string out;
  for (std::uint8_t key : keys) stream.Echo(key, out);
  stream.Finish(out);
  return out;
}

TEST(Echo, PrintableKeysShowAndEnterIsACarriageReturn) {
  EXPECT_EQ(EchoOf({'1', 'z', ' ', 13}), "1z \r");
  EXPECT_EQ(EchoOf({0xb1}), "ｱ");
  EXPECT_EQ(EchoOf({0x82, 0x50}), "１");  // a full-width digit, read as two keys
}

TEST(Echo, NoKeyEverShowsAsAControlByte) {
  for (int key = 0; key < 256; ++key) {
    std::string out = EchoOf({static_cast<std::uint8_t>(key), '['});
    // The two-column slot of an ambiguous glyph is the adapter's own, not the key's.
    for (const std::string& own : {kSlot, kSlotEnd}) {
      for (std::size_t at; (at = out.find(own)) != std::string::npos;) out.erase(at, own.size());
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
      const auto b = static_cast<unsigned char>(out[i]);
      EXPECT_FALSE(b < 0x20 && b != '\r') << "key " << key << " shows byte " << int(b);
      EXPECT_NE(b, 0x7f) << "key " << key;
    }
  }
}

TEST(Echo, EscapeTypedAtAPromptCannotStartASequence) {
  testing_support::StreamEncoding stream(TerminalEncoding::kUtf8);
  std::string out;
  stream.Echo(0x1b, out);
  stream.Write("[31m", out);  // what follows is the screens' own text
  EXPECT_EQ(out, "[31m");
}

TEST(Echo, AnEchoedLeadByteWithoutItsTrailShowsNothing) {
  testing_support::StreamEncoding stream(TerminalEncoding::kUtf8);
  std::string out;
  stream.Echo(0x82, out);
  stream.Write("\x07", out);
  stream.Echo(0x50, out);
  EXPECT_EQ(out, "\x07P");
}

TEST(Echo, DoesNotJoinTheScreensHeldLeadByte) {
  testing_support::StreamEncoding stream(TerminalEncoding::kUtf8);
  std::string out;
  stream.Write("\x92", out);
  stream.Echo('1', out);
  EXPECT_EQ(out, "?1");
}

// --- whole-stream properties ------------------------------------------------------------------

bool IsValidUtf8(std::string_view s) {
  for (std::size_t length = 0; !s.empty(); s.remove_prefix(length)) {
    length = DecodeUtf8(s).length;
    if (length == 0) return false;
  }
  return true;
}

TEST(StreamEncodingSplit, SplittingTheStreamAnywhereChangesNothing) {
  std::mt19937 rng(20261220);
  for (int round = 0; round < 300; ++round) {
    std::string stream;
    const int length = 1 + static_cast<int>(rng() % 200);
    for (int i = 0; i < length; ++i) {
      switch (rng() % 4) {
        case 0: stream += "\x92\x5f\x81\x99\x86\xa2"; break;
        case 1: stream += "\x1b[33m\x1b[2J"; break;
        default: stream += static_cast<char>(rng() % 256); break;
      }
    }
    const std::string whole = Translate(stream);
    testing_support::StreamEncoding encoding(TerminalEncoding::kUtf8);
    std::string pieces;
    for (std::size_t at = 0; at < stream.size();) {
      const std::size_t take = std::min<std::size_t>(1 + rng() % 5, stream.size() - at);
      encoding.Write(std::string_view(stream).substr(at, take), pieces);
      at += take;
    }
    encoding.Finish(pieces);
    ASSERT_EQ(pieces, whole) << "round " << round;
    ASSERT_TRUE(IsValidUtf8(whole)) << "round " << round;
  }
}

// Which terminals erase in the background colour in force, by TERM, TMUX and STY.
TEST(BackColourErase, OnlyGnuScreenWithoutBceErasesInItsOwnColours) {
  struct Case {
    const char* term;
    const char* tmux;
    const char* sty;
    bool erases_in_background;
  };
  const char* const screen_session = "12345.pts-0.host";
  const Case cases[] = {
      {"xterm-256color", nullptr, nullptr, true},
      {"screen", nullptr, nullptr, false},
      {"screen-256color", nullptr, nullptr, false},
      {"screen.xterm-256color", nullptr, nullptr, false},
      {"screen-bce", nullptr, nullptr, true},
      {"screen.xterm-256color-bce", nullptr, nullptr, true},
      {"screen", "/tmp/tmux-0/default", nullptr, true},  // tmux calls itself screen too
      {"screen", "", nullptr, false},
      {"tmux-256color", nullptr, nullptr, true},
      {nullptr, nullptr, nullptr, true},
      {"", nullptr, nullptr, true},
      // GNU screen with "term xterm-256color" in .screenrc: known by STY alone.
      {"xterm-256color", nullptr, screen_session, false},
      {"screen", nullptr, screen_session, false},
      {"xterm-256color-bce", nullptr, screen_session, true},
      {"xterm-256color", nullptr, "", true},
      {nullptr, nullptr, screen_session, false},
      // tmux started inside GNU screen keeps STY, and erases in the background.
      {"tmux-256color", "/tmp/tmux-0/default", screen_session, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErasesInBackgroundColour(c.term, c.tmux, c.sty), c.erases_in_background)
        << (c.term ? c.term : "(unset)") << " TMUX=" << (c.tmux ? c.tmux : "(unset)")
        << " STY=" << (c.sty ? c.sty : "(unset)");
  }
}

// Without back-colour erase a clear is followed by black blanks over the whole
// terminal, in the normal text, then the selection the screens had is back.
TEST(PaintClears, AClearPaintsEveryCellBlackThenGivesTheSelectionBack) {
  TerminalEncoder encoder(TerminalEncoding::kUtf8);
  encoder.PaintClears(true);
  encoder.SetTerminalSize({2, 3});
  StreamReader reader;
  ScreenModel model;
  ByteBuffer out;
  struct Sink : TokenSink {
    TerminalEncoder& e;
    ScreenModel& m;
    ByteBuffer& o;
    Sink(TerminalEncoder& encoder_in, ScreenModel& model_in, ByteBuffer& out_in)
        : e(encoder_in), m(model_in), o(out_in) {}
    void Take(const StreamToken& token) override { e.Encode(token, m.Apply(token), m, o); }
  } sink(encoder, model, out);
  reader.Read("\x1b[4;37m\x1b[2J", sink);
  EXPECT_EQ(out.view(),
            "\x1b[0;37;40;4;37m"
            "\x1b[2J\x1b[H"
            "\x1b[0;37;40m\x1b[1;1H   \x1b[2;1H   \x1b[H"
            "\x1b[0;37;40;4;37m");
  out.clear();
  reader.Read("\x1b[0m\x1b[2J", sink);
  EXPECT_EQ(out.view(), "\x1b[0;37;40m\x1b[2J\x1b[H\x1b[0;37;40m\x1b[1;1H   \x1b[2;1H   \x1b[H")
      << "no selection to give back after the normal text";
}

#if !defined(_WIN32)
// The table a UTF-8 terminal's glyphs come from is glibc's own conversion and
// width, for every code: the bytes iconv gives for it alone, and wide exactly where
// wcwidth says two columns. (Windows' conversion is held to glibc's in
// terminal/win32/codepage_converter_test.cpp.)
TEST(Cp932Utf8Table, IsIconvAndWcwidthForEveryCode) {
  CharsetConverter iconv("UTF-8", "CP932");
  ASSERT_TRUE(iconv.valid());
  std::string want;
  int characters = 0;
  for (unsigned first = 0x80; first <= 0xFC; ++first) {
    const bool lead = IsLeadByte(static_cast<std::uint8_t>(first));
    for (unsigned second = lead ? 0x40 : 0; second <= (lead ? 0xFCu : 0u); ++second) {
      if (lead && !IsTrailByte(static_cast<std::uint8_t>(second))) continue;
      const std::uint16_t code = static_cast<std::uint16_t>(lead ? first << 8 | second : first);
      const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      const bool converts = iconv.Convert(lead ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1), want);
      const Utf8Glyph glyph = Cp932Utf8(code);
      char sent[4];
      const std::string got(sent, glyph.CopyTo(sent));
      ASSERT_EQ(glyph.found(), converts && !want.empty()) << std::hex << code;
      if (!glyph.found()) continue;
      ++characters;
      ASSERT_EQ(got, want) << std::hex << code;
      ASSERT_EQ(glyph.wide(), IsWideEverywhere(DecodeUtf8(want).code_point)) << std::hex << code;
    }
  }
  EXPECT_GT(characters, 9000);
}
#endif

// --- Streams drawn from the model -------------------------------------------------------------

const std::string kPieceH = "\x86\xa2";
const std::string kTan = "\x92\x5f";  // 胆

void Read(ScreenModel& model, std::string_view bytes) { testing_support::ModelFeed(model).Write(bytes); }

TEST(EncodeScreen, DrawsTheWrittenCellsInTheirSelectionsThenTheCursor) {
  ScreenModel model;
  Read(model, "\x1b[?7l\x1b[0m\x1b[2J\x1b[36m\x1b[5;19H" + kPieceH + "\x1b[4;37m\x1b[5;20HA \x1b[33m\x1b[7;3H" + kTan +
                  "\x1b[24;5H\a");
  ByteBuffer out;
  TerminalEncoder(TerminalEncoding::kUtf8).EncodeScreen(model, out);
  EXPECT_EQ(out.view(),
            "\x1b[0;37;40m\x1b[2J\x1b[H"     // from light grey on black
            "\x1b[?7l"                       // the mode the screens set
            "\x1b[5;19H\x1b[0;37;40;36m-"    // the piece's left half, uncovered: a stand-in
            "\x1b[0;37;40;4;37mA "           // the title's cells, the blank included
            "\x1b[7;3H\x1b[0;37;40;33m胆"    // the double-byte character whole
            "\x1b[0;37;40;33m\x1b[24;5H"     // the selection in force, the cursor
            "\a");                           // and the bell not yet sent
}

std::string StandIns(const ScreenModel& model, std::span<const CellPos> cells) {
  ByteBuffer out;
  TerminalEncoder(TerminalEncoding::kUtf8).EncodeStandIns(model, cells, out);
  return std::string(out.view());
}

TEST(EncodeStandIns, DrawsOnlyFramePieceHalvesThenPutsTheCursorBack) {
  ScreenModel model;
  Read(model, "\x1b[36m\x1b[1;1H" + kPieceH + kTan + "\x1b[33m\x1b[1;2Hab");
  const std::vector<CellPos> lone = model.TakeLoneHalves();
  ASSERT_EQ(lone, (std::vector<CellPos>{{1, 1}, {1, 4}}));
  // The kanji's right half has no stand-in; the piece's left half gets one.
  EXPECT_EQ(StandIns(model, lone), "\x1b[0;37;40;36m\x1b[1;1H-\x1b[0;37;40;33m\x1b[1;4H");
  EXPECT_EQ(StandIns(model, std::vector<CellPos>{{1, 4}}), "");
}

TEST(EncodeStandIns, AVerticalPieceGetsABar) {
  ScreenModel model;
  Read(model, "\x1b[3;5H\x86\xa4\x1b[3;6Hx");
  EXPECT_EQ(StandIns(model, model.TakeLoneHalves()), "\x1b[0;37;40m\x1b[3;5H|\x1b[0;37;40m\x1b[3;7H");
}


}  // namespace
}  // namespace terminal
