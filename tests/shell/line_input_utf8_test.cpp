// The line input with UTF-8: a character's bytes echoed together, Backspace
// and Esc taking whole characters off, the 126 counted in cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/line_input.h"
#include "tests/fakes/fakes.h"

namespace gav::testing {
namespace {

// Each console operation apart: a write's text, "\b" for a cursor step
// back, "\r\n" for a line end.
class OperationConsole : public Console {
 public:
  // One entry per call, copied out of the view, so a character whose bytes came in two writes
  // would give two entries and fail the comparison.
  void Write(std::string_view text) override { operations.emplace_back(text); }
  void NewLine() override { operations.emplace_back("\r\n"); }
  void CursorBack() override { operations.emplace_back("\b"); }
  // No row expects "\f", so a line input that cleared the screen would fail its case.
  void ClearScreen() override { operations.emplace_back("\f"); }
  std::vector<std::string> operations;
};

struct Utf8LineCase {
  const char* name;
  std::string earlier_line;  // keys of a line read before, ending in CR; empty: none
  std::string keys;
  // What ReadLine must return for keys, without the CR.
  std::string line;
  // The operations of the read of keys alone, compared in exact order.
  std::vector<std::string> operations;
};

// The count is of copies, not bytes or cells: Repeated(kWide, 2) is six bytes and four cells. A
// count of 0 gives an empty string.
std::string Repeated(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// E7h 94h BBh in UTF-8, the bytes some rows send cut short or apart. This and the next two
// constants are built at run time, so they must stay above kCases, which reads them while it is
// built.
const std::string kWide = "\u753B";   // 画, two cells
const std::string kAcute = "\u0301";  // combining, no cell
// Blanks one cell: step back, write a space over it, step back again. A wide character needs it
// twice.
const std::vector<std::string> kErase = {"\b", " ", "\b"};

// Puts the parts end to end: {"a", kWide}, kErase, kErase and {"\r\n"} give 2 + 3 + 3 + 1 = 9
// operations.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Literals are split after a hex escape because a following "a" would be read as another hex
// digit, and the key string holding a 0 byte passes its length, or it would end there. Cells at
// the limit: 63 wide characters make 126, so the 64th and the x are refused; 62 make 124, "a"
// makes 125, the next wide one does not fit, "b" fills it. Marks take no cell, so bytes stop them:
// 1 + 251 * 2 = 503.
const Utf8LineCase kCases[] = {
    {"TwoByteCharacterEchoedWhole", "", "\u00DCn\r", "\u00DCn", {"\u00DC", "n", "\r\n"}},
    {"BackspaceRemovesTheWholeCharacter", "", "a\u00FC\b\r", "a",
     Join({{"a", "\u00FC"}, kErase, {"\r\n"}})},
    {"BackspaceErasesBothCellsOfAWideCharacter", "", "a" + kWide + "\b\r", "a",
     Join({{"a", kWide}, kErase, kErase, {"\r\n"}})},
    {"CombiningMarkGoesWithItsLetter", "", "ae" + kAcute + "\b\r", "a",
     Join({{"a", "e", kAcute}, kErase, {"\r\n"}})},
    {"CombiningMarkWithNoLetterBeforeItIsNotTaken",
     "",
     kAcute + "a" + kAcute + "\r",
     "a" + kAcute,
     {"a", kAcute, "\r\n"}},
    {"EscErasesEveryCellOfEveryCharacter", "", kWide + "\u00E9\x1b\r", "",
     Join({{kWide, "\u00E9"}, kErase, kErase, kErase, {"\r\n"}})},
    {"FourByteCharacterEchoedWhole", "", "\U0001F600\b\r", "",
     Join({{"\U0001F600"}, kErase, kErase, {"\r\n"}})},
    {"CharacterCutShortShowsItsBytes",
     "",
     "\xe7\x94"
     "a\r",
     "\xe7\x94"
     "a",
     {"\xe7", "\x94", "a", "\r\n"}},
    {"BytesOfNoCharacterEachShownAlone",
     "",
     "\xff\x80\xc0\xaf\r",
     "\xff\x80\xc0\xaf",
     {"\xff", "\x80", "\xc0", "\xaf", "\r\n"}},
    {"LeadByteAtTheEndShownAtEnter", "", "caf\xe9\r", "caf\xe9", {"c", "a", "f", "\xe9", "\r\n"}},
    {"BackspaceAfterALoneLeadByteTakesIt", "", "caf\xe9\b\r", "caf",
     Join({{"c", "a", "f", "\xe9"}, kErase, {"\r\n"}})},
    {"GlyphsThatALaterByteCompletesBecomeTheCharacter", "",
     "\xc3"
     "a\b\x9c\r",
     "\u00DC", Join({{"\xc3", "a"}, kErase, kErase, {"\u00DC", "\r\n"}})},
    {"TwoGlyphsThatALaterByteCompletesBecomeTheWideCharacter", "",
     "\xe7\x94"
     "a\b\xbb\r",
     kWide, Join({{"\xe7", "\x94", "a"}, kErase, kErase, kErase, {kWide, "\r\n"}})},
    // CCh 81h is a combining accent, which a line may not start with.
    {"JoinThatIsNotTakenLeavesTheGlyphsAsTheyWere", "",
     "\xcc"
     "a\b\x81\r",
     "\xcc", Join({{"\xcc", "a"}, kErase, kErase, {"\xcc", "\r\n"}})},
    {"C1ControlIsTwoBytesShownAlone", "", "\xc2\x9b\r", "\xc2\x9b", {"\xc2", "\x9b", "\r\n"}},
    {"IgnoredKeyBetweenTheBytesLeavesTheCharacterWhole",
     "",
     std::string("\xc3\x1a\0;\x9c\r", 6),
     "\u00DC",
     {"\u00DC", "\r\n"}},
    {"WideCharactersCountTwoTowardsTheLimit", "", Repeated(kWide, 64) + "x\r", Repeated(kWide, 63),
     Join({std::vector<std::string>(63, kWide), {"\r\n"}})},
    {"NarrowCharacterStillFitsBesideWideOnes", "", Repeated(kWide, 62) + "a" + kWide + "b\r",
     Repeated(kWide, 62) + "ab", Join({std::vector<std::string>(62, kWide), {"a", "b", "\r\n"}})},
    {"CombiningMarksStopAtTheBuffer", "", "a" + Repeated(kAcute, 300) + "\r",
     "a" + Repeated(kAcute, 251), Join({{"a"}, std::vector<std::string>(251, kAcute), {"\r\n"}})},
    {"CtrlDCopiesAWholeCharacter", kWide + "a\r", "\x04\r", kWide, {kWide, "\r\n"}},
    {"CtrlFCopiesCharacterByCharacter",
     "\u00DCn\u00EF\r",
     "\x06\r",
     "\u00DCn\u00EF",
     {"\u00DC", "n", "\u00EF", "\r\n"}},
    {"TypedOverTheStartOfACharacterCopiesItsRestAsBytes",
     kWide + "\r",
     "a\x06\r",
     "a\x94\xbb",
     {"a", "\x94", "\xbb", "\r\n"}},
    // "abc" over the first 画: 3 cells, then 61 of the other 62 fit.
    {"CtrlFStopsAtTheLimit", Repeated(kWide, 63) + "\r", "abc\x06\r", "abc" + Repeated(kWide, 61),
     Join({{"a", "b", "c"}, std::vector<std::string>(61, kWide), {"\r\n"}})},
};

// Holds no state; it only ties the row type to the test.
class Utf8LineInput : public ::testing::TestWithParam<Utf8LineCase> {};

TEST_P(Utf8LineInput, EchoesAndErasesWholeCharacters) {
  const Utf8LineCase& c = GetParam();
  FakeKeyboard keyboard;
  OperationConsole console;
  const ConsolePort port{keyboard, console};
  // Both reads share this buffer, since Ctrl-D and Ctrl-F copy from the line read before.
  LineInputBuffer buffer;
  if (!c.earlier_line.empty()) {
    keyboard.Type(c.earlier_line);
    ReadLine(port, buffer);
    // Drops the echo of the earlier line, which would otherwise come first in the comparison
    // below.
    console.operations.clear();
  }
  keyboard.Type(c.keys);
  EXPECT_EQ(ReadLine(port, buffer), c.line);
  EXPECT_EQ(console.operations, c.operations);
  // A read that ended before the final CR would leave keys behind.
  EXPECT_EQ(keyboard.KeysLeft(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Utf8, Utf8LineInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Utf8LineCase>& row) {
                           // GoogleTest makes this part of the test's name, so each row's name
                           // must be unique and hold only letters, digits and underscores.
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace gav::testing
