// The exact first arguments that are options, and everything that is not.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace gav {
namespace {

// The lines end in a bare line feed here, while the same help on the console ends each line with
// carriage return and line feed. A change of wording has to be made in both expectations.
TEST(OptionText, HelpIsTheNineteenLinesEachEndedByLineFeed) {
  const std::string expected =
      "Usage :     GAV PICTURE.PIC\n"
      "\n"
      "When a picture is on the screen ...\n"
      "Use NUMERIC PAD to move a picture.\n"
      "\n"
      "  7 8 9  -  Up-left, Up, Up-right\n"
      "  4   6  -  left, right\n"
      "  1 2 3  -  Down-left, Down, Down-right\n"
      "  Ins    -  Center\n"
      "  Del    -  2 bit (4 grades) representation, full screen (default)\n"
      "\n"
      "  F1     -  Hard Copy mode 1  ( ratio 0.98 )\n"
      "  F2     -  Hard Copy mode 2  ( ratio 0.94 )\n"
      "  F3     -  Hard Copy mode 3  ( half size )\n"
      "\n"
      "  All are 3 bit (8 grades) representations, except full screen mode.\n"
      "  If F1,F2, or F3 is pressed when a printer is not ready, power off,\n"
      "    or of no paper, then two 1500 Hz pulses will alert you.\n"
      "\n";
  EXPECT_EQ(OptionText("--help"), expected);
}

// The number itself is left open: the text must start with "gav ", have its first line feed as its
// last byte, and hold at least one character between the two.
TEST(OptionText, VersionIsOneLine) {
  const auto text = OptionText("--version");
  // The result is dereferenced below, so an empty one must stop the test here.
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind("gav ", 0), 0U) << *text;
  EXPECT_EQ(text->find('\n'), text->size() - 1) << *text;
  EXPECT_GT(text->size(), std::string("gav \n").size()) << *text;
}

TEST(OptionText, EveryOtherArgumentIsAPicturePath) {
  // Matching is exact in case, length and blanks, and the empty argument is no option either.
  for (const char* argument : {"-h", "-v", "--HELP", "--Help", "--help=yes", "--help ", " --help",
                               "./--help", "--versions", "--", "-", "HELP", "FACE.PIC", ""}) {
    SCOPED_TRACE(argument);
    EXPECT_FALSE(OptionText(argument));
  }
}

}  // namespace
}  // namespace gav
