// The console's line input as a table: keys in, line and screen out.
#include "shell/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/program_end.h"
#include "tests/fakes/fakes.h"

namespace gav::testing {
namespace {

// The earlier lines matter because ReadLine keeps the previous line in its buffer as a template
// for Ctrl+F and Ctrl+D.
struct LineCase {
  const char* name;
  std::vector<std::string> earlier_lines;  // keys of lines read before, each ending in CR
  std::string keys;
  std::string line;
  std::string screen;  // transcript: "\b" cursor back, "\r\n" the line end
};

class LineInput : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineInput, EditsAsTheConsoleDoes) {
  const LineCase& c = GetParam();
  FakeDevices devices;
  // One buffer serves all calls of a row; a new one per call would leave the copy keys nothing to
  // copy.
  LineInputBuffer buffer;
  for (const std::string& earlier : c.earlier_lines) {
    devices.keyboard.Type(earlier);
    ReadLine(devices.Port(), buffer);
  }
  // Drops the echo of the earlier lines, so that the comparison covers the last line alone.
  devices.console.transcript.clear();
  devices.keyboard.Type(c.keys);
  EXPECT_EQ(ReadLine(devices.Port(), buffer), c.line);
  EXPECT_EQ(devices.console.transcript, c.screen);
  // The closing carriage return must be consumed too, or it would end the next prompt at once.
  EXPECT_EQ(devices.keyboard.KeysLeft(), 0U);
}

// The longest line holds 126 characters, and these two strings lie just above and just at that
// limit.
const std::string k127(127, 'x');
const std::string k126(126, 'x');

// Typed characters replace the template in place. After HELLO, typing AB, erasing both and
// pressing Ctrl+F gives ABLLO: erasing moves back but does not restore H and E. After AB, typing
// XYZ stands beyond the template's end, so nothing is copied. An erased character shows as back,
// blank, back. The row with a zero byte passes its length of 5, since the string would otherwise
// end after A.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineInput,
    ::testing::Values(
        LineCase{"EnterEndsWithLineEnd", {}, "FACE.PIC\r", "FACE.PIC", "FACE.PIC\r\n"},
        LineCase{"EmptyLine", {}, "\r", "", "\r\n"},
        LineCase{"BackspaceErasesLast", {}, "AB\bC\r", "AC", "AB\b \bC\r\n"},
        LineCase{"BackspaceOnEmptyLineShowsNothing", {}, "\b\bA\r", "A", "A\r\n"},
        LineCase{"CtrlSActsAsBackspace", {}, "AB\x13\r", "A", "AB\b \b\r\n"},
        LineCase{"EscErasesEveryCharacter",
                 {},
                 "ABC\x1b"
                 "D\r",
                 "D",
                 "ABC\b \b\b \b\b \bD\r\n"},
        LineCase{"CtrlAErasesEveryCharacter", {}, "AB\x01\r", "", "AB\b \b\b \b\r\n"},
        LineCase{"ExtendedKeyIgnoredWithScanCode", {}, std::string("A\0KB\r", 5), "AB", "AB\r\n"},
        LineCase{"ControlCodesAndCtrlZIgnored",
                 {},
                 "A\x1a\x03\x07\x0a\x09"
                 "B\r",
                 "AB",
                 "AB\r\n"},
        LineCase{"HighCharactersKept", {}, "\xe9\xff\x20\r", "\xe9\xff ", "\xe9\xff \r\n"},
        LineCase{"CtrlFAtFirstPromptCopiesNothing", {}, "\x06\x04\r", "", "\r\n"},
        LineCase{"CtrlFRepeatsPreviousLine", {"FACE.PIC\r"}, "\x06\r", "FACE.PIC", "FACE.PIC\r\n"},
        LineCase{"CtrlDCopiesOneCharacterAtATime", {"FACE\r"}, "\x04\x04\r", "FA", "FA\r\n"},
        LineCase{"TypedCharacterReplacesPreviousOne", {"HELLO\r"}, "J\x06\r", "JELLO", "JELLO\r\n"},
        LineCase{"ErasedCharactersStayTypedOver",
                 {"HELLO\r"},
                 "AB\b\b\x06\r",
                 "ABLLO",
                 "AB\b \b\b \bABLLO\r\n"},
        LineCase{"NothingToCopyPastPreviousEnd", {"AB\r"}, "XYZ\x04\x06\r", "XYZ", "XYZ\r\n"},
        LineCase{"PreviousLineIsTheLastOneRead", {"LONGNAME\r", "AB\r"}, "\x06\r", "AB", "AB\r\n"},
        LineCase{"OneHundredTwentySeventhCharacterNeitherStoredNorShown",
                 {},
                 k127 + "\r",
                 k126,
                 k126 + "\r\n"},
        LineCase{"CopyStopsAtTheLimitToo", {k126 + "\r"}, "\x06y\r", k126, k126 + "\r\n"}),
    [](const ::testing::TestParamInfo<LineCase>& row) { return std::string(row.param.name); });

// No carriage return is typed, so the read meets the break with an unfinished line. The echoed AB
// stays, "^C" and a line end follow, and the exception with 255 takes the place of a returned
// line.
TEST(LineInputBreak, BreakEndsTheProgramWithCaretC) {
  FakeDevices devices;
  LineInputBuffer buffer;
  devices.keyboard.Type("AB");  // then the keyboard answers a break
  try {
    ReadLine(devices.Port(), buffer);
    FAIL() << "the line input returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_EQ(devices.console.transcript, "AB^C\r\n");
}

}  // namespace
}  // namespace gav::testing
