// The cells of a code point, checked against the C library's wcwidth under
// a UTF-8 locale over the blocks a user's names are written in, and against
// hand-picked characters where the two are meant to differ.
#include "platform/display_width.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace gav {
namespace {

struct Block {
  const char* name;
  char32_t first;
  char32_t last;
};

// Blocks whose widths have stood for many Unicode versions, so a C library
// of another version agrees on every assigned code point.
const Block kBlocks[] = {
    {"BasicLatin", 0x0020, 0x007E},
    {"Latin1Supplement", 0x00A0, 0x00FF},
    {"LatinExtendedAB", 0x0100, 0x024F},
    {"CombiningDiacriticalMarks", 0x0300, 0x036F},
    {"Cyrillic", 0x0400, 0x04FF},
    {"Hebrew", 0x0591, 0x05F4},
    {"Devanagari", 0x0900, 0x097F},
    {"HangulJamo", 0x1100, 0x11FF},
    {"BoxDrawingAndBlocks", 0x2500, 0x259F},
    {"CjkSymbolsHiraganaKatakana", 0x3000, 0x30FF},
    {"CjkUnifiedIdeographs", 0x4E00, 0x9FFF},
    {"HangulSyllables", 0xAC00, 0xD7A3},
    {"HalfwidthAndFullwidthForms", 0xFF01, 0xFFEE},
    {"Emoticons", 0x1F600, 0x1F64F},
};

TEST(DisplayWidth, AgreesWithTheCLibraryOnAssignedCharacters) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (const Block& block : kBlocks) {
    SCOPED_TRACE(block.name);
    int compared = 0;
    for (char32_t code_point = block.first; code_point <= block.last; ++code_point) {
      const int expected = ::wcwidth(static_cast<wchar_t>(code_point));
      if (expected < 0) continue;  // unassigned for the C library
      ++compared;
      EXPECT_EQ(DisplayWidth(code_point), expected)
          << std::hex << "U+" << static_cast<unsigned>(code_point);
    }
    EXPECT_GT(compared, 0);
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(DisplayWidth, WhereGavDiffersFromTheCLibrary) {
  struct Case {
    const char* name;
    char32_t code_point;
    int cells;
  };
  const Case cases[] = {
      {"RightToLeftOverrideIsNotShown", 0x202E, -1},
      {"LeftToRightMarkIsNotShown", 0x200E, -1},
      {"FirstStrongIsolateIsNotShown", 0x2068, -1},
      {"ArabicLetterMarkIsNotShown", 0x061C, -1},
      {"LineSeparatorIsNotShown", 0x2028, -1},
      {"C1ControlIsNotShown", 0x009B, -1},
      {"UnassignedOutsideCjkIsOneCell", 0x0378, 1},
      {"UnassignedInThePlaneOfIdeographsIsTwo", 0x2FFFD, 2},
      {"PastUnicodeIsOneCell", 0x10FFFF, 1},
      {"ZeroWidthJoinerFillsNone", 0x200D, 0},
      {"SoftHyphenIsVisible", 0x00AD, 1},
      {"ArabicNumberSignIsVisible", 0x0600, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DisplayWidth(c.code_point), c.cells);
  }
}

}  // namespace
}  // namespace gav
