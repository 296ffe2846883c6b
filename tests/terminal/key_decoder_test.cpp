// The key decoder: terminal bytes in, PC key bytes and terminal replies out.
// Expected key bytes are the PC scan codes (F1 3Bh ... F10 44h, Home 47h,
// Up 48h, PgUp 49h, Left 4Bh, pad 5 4Ch, Right 4Dh, End 4Fh, Down 50h,
// PgDn 51h, Ins 52h, Del 53h) and the letters' scan codes for Alt.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"

namespace gav {
namespace {

// A chunk equal to kExpire stands for the caller's wait running out.
constexpr const char* kExpire = "<expire>";

// One row of the decoder table. The chunks go in order to a single decoder, and keys and replies
// hold everything it gave over the whole row, so a row cannot say which chunk produced which byte.
// Where that matters, a row leaves out the later chunk, as LoneEscWaitsForTimeout does beside
// LoneEscAfterTimeout.
struct DecoderCase {
  const char* name;
  // The cuts between chunks are part of the case: "\x1b[2" then "1~" must join to the number 21
  // and give F10, not a 2 or a 1.
  std::vector<std::string> chunks;  // each fed in one call
  // A key without a character takes two entries, 0 and then its scan code, so Up followed by b is
  // {0, 0x48, 'b'}.
  std::vector<std::uint8_t> keys;
  // Rows about keys leave this out, and the empty default still demands that no reply came.
  std::vector<std::string> replies = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecoderCase. Failures then show the row's name instead of a dump of the struct.
void PrintTo(const DecoderCase& row, std::ostream* out) {
  *out << row.name;
}

// The parentheses matter: with braces the compiler would prefer the constructor taking a list of
// characters.
std::string Repeat(char byte, std::size_t count) {
  return std::string(count, byte);
}

// Two spellings here are needed. A hex escape swallows every hex digit after it, so Esc followed
// by a, C or 5 is written as two adjacent literals, while "\x1bq" needs no split because q is no
// hex digit. Strings holding a zero byte are built with an explicit length, since construction
// from a plain literal stops at the first zero. The overlong rows end in a valid final byte and
// then one letter: only that letter may come out, which shows that the sequence was swallowed to
// its end and not cut at some limit with the rest typed.
const std::vector<DecoderCase> kCases = {
    // Characters and the bytes that change.
    {"CharactersPassUnchanged", {"aZ5;<=.G"}, {'a', 'Z', '5', ';', '<', '=', '.', 'G'}},
    {"BackspaceDeleteIsBackspace", {"\x7f"}, {0x08}},
    {"CtrlHStaysBackspace", {"\x08"}, {0x08}},
    {"EnterIsCarriageReturn", {"\r"}, {0x0D}},
    {"CtrlCByteIsAnOrdinaryKey", {"\x03"}, {0x03}},
    {"Utf8LetterPassesAsItsBytes", {"\xc3\xa9"}, {0xC3, 0xA9}},
    // Found by fuzzing: a lone 0 made the next key read as a scan code.
    {"NulIsCtrlTwoNotALonePrefix", {std::string("\0H", 2)}, {0, 0x03, 'H'}},
    {"NulEndingAChunkIsAWholeKey", {std::string("a\0", 2), "P"}, {'a', 0, 0x03, 'P'}},

    // xterm, VTE, tmux.
    {"ArrowsCsi", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {0, 0x48, 0, 0x50, 0, 0x4D, 0, 0x4B}},
    {"ArrowsSs3", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, {0, 0x48, 0, 0x50, 0, 0x4D, 0, 0x4B}},
    {"HomeEndCsi", {"\x1b[H\x1b[F"}, {0, 0x47, 0, 0x4F}},
    {"HomeEndSs3", {"\x1bOH\x1bOF"}, {0, 0x47, 0, 0x4F}},
    {"HomeEndTildeTmux", {"\x1b[1~\x1b[4~"}, {0, 0x47, 0, 0x4F}},
    {"InsDelPgUpPgDn", {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}, {0, 0x52, 0, 0x53, 0, 0x49, 0, 0x51}},
    {"KeypadFiveCsiE", {"\x1b[E"}, {0, 0x4C}},
    {"KeypadFiveSs3E", {"\x1bOE"}, {0, 0x4C}},
    {"F1ToF4Ss3", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E}},
    {"F5ToF10Tilde",
     {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"},
     {0, 0x3F, 0, 0x40, 0, 0x41, 0, 0x42, 0, 0x43, 0, 0x44}},
    {"ModifiedArrowIsArrow", {"\x1b[1;5A\x1b[1;2D"}, {0, 0x48, 0, 0x4B}},
    {"ModifiedF1IsF1", {"\x1b[1;2P"}, {0, 0x3B}},
    {"ModifiedDelIsDel", {"\x1b[3;8~"}, {0, 0x53}},
    {"ModifiedF5IsF5", {"\x1b[15;3~"}, {0, 0x3F}},
    {"ShiftTab", {"\x1b[Z"}, {0, 0x0F}},

    // rxvt.
    {"RxvtHomeEnd", {"\x1b[7~\x1b[8~"}, {0, 0x47, 0, 0x4F}},
    {"RxvtF1ToF5",
     {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"},
     {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E, 0, 0x3F}},
    {"RxvtShiftedDelEndsInDollar", {"\x1b[3$"}, {0, 0x53}},
    {"RxvtControlledPgUpEndsInCaret", {"\x1b[5^"}, {0, 0x49}},
    {"RxvtControlArrowsSs3", {"\x1bOa\x1bOd"}, {0, 0x48, 0, 0x4B}},

    // The Linux console.
    {"LinuxConsoleF1ToF5",
     {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
     {0, 0x3B, 0, 0x3C, 0, 0x3D, 0, 0x3E, 0, 0x3F}},
    {"LinuxConsoleKeypadFive", {"\x1b[G"}, {0, 0x4C}},
    {"LinuxConsoleUnknownFunctionDropped", {"\x1b[[Zx"}, {'x'}},

    // A keypad left in application mode by another program gives its digits.
    {"ApplicationKeypadGivesDigits", {"\x1bOp\x1bOu\x1bOy\x1bOn"}, {'0', '5', '9', '.'}},

    // Alt and Esc.
    {"AltLowerLetter",
     {"\x1b"
      "a"},
     {0, 0x1E}},
    {"AltUpperLetterSameScanCode",
     {"\x1b"
      "C"},
     {0, 0x2E}},
    {"AltLettersOfEveryRow", {"\x1bq\x1bl\x1bm\x1bz"}, {0, 0x10, 0, 0x26, 0, 0x32, 0, 0x2C}},
    {"AltPIsAKeyNotAControlString", {"\x1bPx"}, {0, 0x19, 'x'}},
    {"LoneEscAfterTimeout", {"\x1b", kExpire}, {0x1B}},
    {"LoneEscWaitsForTimeout", {"\x1b"}, {}},
    {"EscPressedTwice", {"\x1b\x1b", kExpire}, {0x1B, 0x1B}},
    {"EscThenDigitIsTwoKeys",
     {"\x1b"
      "5"},
     {0x1B, '5'}},
    {"EscThenEnterIsTwoKeys", {"\x1b\r"}, {0x1B, 0x0D}},
    {"EscThenArrowRxvtAlt", {"\x1b\x1b[A"}, {0x1B, 0, 0x48}},
    {"EscOAloneIsAltO", {"\x1bO", kExpire}, {0, 0x18}},
    {"EscBracketAloneDropped", {"\x1b[", kExpire, "k"}, {'k'}},

    // Sequences split across reads.
    {"CsiSplitAtEveryByte", {"\x1b", "[", "1", ";", "5", "A"}, {0, 0x48}},
    {"Ss3SplitAfterO", {"\x1bO", "P"}, {0, 0x3B}},
    {"TildeSplitBeforeFinal", {"\x1b[2", "1~"}, {0, 0x44}},
    {"LinuxFunctionSplit", {"\x1b[", "[", "C"}, {0, 0x3D}},
    {"KeysAroundSplitSequence", {"a\x1b", "[Bb"}, {'a', 0, 0x50, 'b'}},

    // Unknown and broken sequences give nothing, and what follows is intact.
    {"UnknownTildeNumberDropped", {"x\x1b[99~y"}, {'x', 'y'}},
    {"F11F12HaveNoKeyCode", {"\x1b[23~\x1b[24~"}, {}},
    {"UnknownCsiFinalDropped", {"\x1b[1;2Xq"}, {'q'}},
    {"UnknownSs3FinalDropped", {"\x1bOzq"}, {'q'}},
    {"TildeWithoutNumberDropped", {"\x1b[;5~q"}, {'q'}},
    {"ControlByteBreaksCsi", {"\x1b[1;\r"}, {0x0D}},
    {"HighByteBreaksCsi", {"\x1b[\xc3\xa9"}, {0xC3, 0xA9}},
    {"EscBreaksCsiAndStartsAnew", {"\x1b[1\x1b[A"}, {0, 0x48}},
    {"UnfinishedCsiExpiresToNothing", {"\x1b[1;5", kExpire, "k"}, {'k'}},
    {"OverlongCsiDroppedWhole", {"\x1b[" + Repeat('1', 200) + "Ab"}, {'b'}},
    {"OverlongSs3DroppedWhole", {"\x1bO" + Repeat('2', 100) + "Pb"}, {'b'}},

    // Terminal replies, told apart from keys.
    {"DeviceAttributesReply", {"\x1b[?62;4;22c"}, {}, {"\x1b[?62;4;22c"}},
    {"SecondaryAttributesReply", {"\x1b[>41;380;0c"}, {}, {"\x1b[>41;380;0c"}},
    {"CellSizeReply", {"\x1b[6;16;8t"}, {}, {"\x1b[6;16;8t"}},
    {"WindowSizeReply", {"\x1b[4;348;720t"}, {}, {"\x1b[4;348;720t"}},
    {"StatusReply", {"\x1b[0n"}, {}, {"\x1b[0n"}},
    {"ModeReply", {"\x1b[?2026;2$y"}, {}, {"\x1b[?2026;2$y"}},
    {"GraphicsReply", {"\x1b_Gi=31;OK\x1b\\"}, {}, {"\x1b_Gi=31;OK\x1b\\"}},
    {"GraphicsReplySplit", {"\x1b_Gi=3", "1;OK\x1b", "\\"}, {}, {"\x1b_Gi=31;OK\x1b\\"}},
    {"OscReplyEndedByBell",
     {"\x1b]11;rgb:0000/0000/0000\x07"},
     {},
     {"\x1b]11;rgb:0000/0000/0000\x07"}},
    {"RepliesInterleavedWithKeys",
     {"a\x1b[?62c", "b\x1b[A\x1b_Gi=31;OK\x1b\\c"},
     {'a', 'b', 0, 0x48, 'c'},
     {"\x1b[?62c", "\x1b_Gi=31;OK\x1b\\"}},
    {"StringBrokenByEscDropped", {"\x1b_Gabc\x1b[A"}, {0, 0x48}},
    {"CsiEndsAtItsFirstFinalAndTheRestIsTyped", {"\x1b[6;a;bt"}, {';', 'b', 't'}},
    {"EscAfterGarbageRepliesIsEsc",
     {"\x1b[?62;4x\x1b_Gi=31;OK\x1b[6;:;<t", "\x1b", kExpire},
     {0x1B},
     {"\x1b[?62;4x", "\x1b[6;:;<t"}},
    {"OverlongStringDroppedWhole", {"\x1b_G" + Repeat('x', 5000) + "\x1b\\k"}, {'k'}},
    {"UnfinishedStringExpiresToNothing", {"\x1b_Gi=31", kExpire, "k"}, {'k'}},
};

class KeyDecoderTest : public ::testing::TestWithParam<DecoderCase> {};

// Plays one row through Feed and Expire, then compares the collected output once at the end.
TEST_P(KeyDecoderTest, DecodesKeysAndReplies) {
  const DecoderCase& c = GetParam();
  // A new decoder for each row, because some rows end with a sequence still unfinished, which
  // would otherwise swallow the start of the next row.
  KeyDecoder decoder;
  // Shared by all the calls of a row, so Feed and Expire have to append to it and not replace what
  // is there.
  DecodedInput out;
  for (const std::string& chunk : c.chunks) {
    // The marker is compared by content, so a row cannot feed these eight characters as input.
    if (chunk == kExpire) {
      // The timeout is simulated by the call itself, so no row sleeps or depends on the clock.
      decoder.Expire(out);
    } else {
      decoder.Feed(chunk, out);
    }
  }
  EXPECT_EQ(out.keys, c.keys);
  // Fatal on purpose: the loop below indexes the decoder's replies by the expected count and would
  // read past the end if fewer had come.
  ASSERT_EQ(out.replies.size(), c.replies.size());
  for (std::size_t index = 0; index < c.replies.size(); ++index)
    EXPECT_EQ(testing::Printable(out.replies[index]), testing::Printable(c.replies[index]));
}

// The row's name becomes the last part of the test's name, so names must be unique and made of
// letters, digits or underscores, or GoogleTest refuses them.
INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoderTest, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The waiting state the caller times: only an unfinished sequence waits.
TEST(KeyDecoderPending, OnlyUnfinishedSequencesWait) {
  // One decoder serves all the steps, so each check also depends on the state the earlier steps
  // left.
  KeyDecoder decoder;
  DecodedInput out;
  decoder.Feed("abc", out);
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed("\x1b[1;", out);
  EXPECT_TRUE(decoder.Pending());
  // Completes "\x1b[1;5A", a modified Up, and its final byte ends the wait.
  decoder.Feed("5A", out);
  EXPECT_FALSE(decoder.Pending());
  // A lone Esc may be the key or the start of a sequence, and only more bytes or Expire can settle
  // which.
  decoder.Feed("\x1b", out);
  EXPECT_TRUE(decoder.Pending());
  decoder.Expire(out);
  EXPECT_FALSE(decoder.Pending());
}

// One reply put to IsWindowReport, with the result and the two numbers it should leave behind.
struct WindowReportCase {
  const char* name;
  const char* reply;
  // The first number the caller asks for. OtherKind passes a well-formed report of kind 4 while
  // asking for 6, which must not match.
  int kind;
  bool matches;
  // Height comes before width in the reply: "6;16;8" is 16 high and 8 wide.
  int height;
  int width;
};

// Rows that do not match expect 0 and 0, even where a number could be read: "\x1b[6;16t" must not
// leave 16 in the height.
const WindowReportCase kWindowReports[] = {
    {"CellSize", "\x1b[6;16;8t", 6, true, 16, 8},
    {"WindowPixels", "\x1b[4;696;1440t", 4, true, 696, 1440},
    {"OtherKind", "\x1b[4;696;1440t", 6, false, 0, 0},
    {"TwoNumbersOnly", "\x1b[6;16t", 6, false, 0, 0},
    {"TrailingGarbage", "\x1b[6;16;8;1t", 6, false, 0, 0},
    {"NotANumber", "\x1b[6;x;8t", 6, false, 0, 0},
    {"WrongFinal", "\x1b[6;16;8c", 6, false, 0, 0},
};

TEST(ReplyTests, WindowReportsReadTheirNumbers) {
  for (const WindowReportCase& c : kWindowReports) {
    // All rows share one test, so the trace is what names the failing one.
    SCOPED_TRACE(c.name);
    // Reset for each row, so numbers from an earlier match cannot show up in a later row.
    int height = 0;
    int width = 0;
    EXPECT_EQ(IsWindowReport(c.reply, c.kind, &height, &width), c.matches);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(width, c.width);
  }
}

TEST(ReplyTests, AttributesAndGraphicsTellTheirOwnForm) {
  EXPECT_TRUE(IsDeviceAttributes("\x1b[?62;4c"));
  // Same final letter c, but ">" in place of "?" after the bracket, so the final alone cannot
  // decide.
  EXPECT_FALSE(IsDeviceAttributes("\x1b[>41;380;0c"));  // secondary attributes
  EXPECT_FALSE(IsDeviceAttributes("\x1b_Gi=31;OK\x1b\\"));
  EXPECT_TRUE(IsGraphicsReply("\x1b_Gi=31;OK\x1b\\"));
  // Ends in the same Esc and backslash as a graphics reply, so the opening has to be checked and
  // not just the ending.
  EXPECT_FALSE(IsGraphicsReply("\x1b]11;rgb:0/0/0\x1b\\"));
  EXPECT_FALSE(IsGraphicsReply("\x1b[?62;4c"));
}

}  // namespace
}  // namespace gav
