// The lists of image formats in gavtool's help texts: made from the formats
// import reads, in the help's own wording and shape.
#include "tools/gavtool/help_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tools/tool_support.h"

namespace gav::tool {
namespace {

// One run of WithFormatLists: help is the text with its marks, expected the whole text after the
// lists are put in and the lines wrapped again.
struct HelpCase {
  const char* name;
  const char* help;
  const char* expected;
};

// Widths decide the expected breaks. The paragraph's first line ends at 74 characters, as "image,"
// would pass 76. The entry's ends at 78, as one more word would pass 79, and it continues at
// column 17, under its text. Lines around a changed paragraph or entry stay as they are.
const HelpCase kHelpCases[] = {
    {"KindsInAShortLine", "Reads {format kinds} images.\n\nMore.\n",
     "Reads PNG, JPEG, GIF, BMP, TIFF, WebP, PBM, PGM, PPM or PAM images.\n\nMore.\n"},
    {"FamiliesInAShortLine", "Reads {format families}.\n",
     "Reads PNG, JPEG, GIF, BMP, TIFF, WebP or netpbm.\n"},
    {"ParagraphWrappedAt76",
     "Makes a picture of a {format kinds}\nimage, and then some more words follow here to wrap.\n"
     "\n  --next\n",
     "Makes a picture of a PNG, JPEG, GIF, BMP, TIFF, WebP, PBM, PGM, PPM or PAM\n"
     "image, and then some more words follow here to wrap.\n\n  --next\n"},
    {"EntryWrappedAt79UnderItsText",
     "  import A B     a {format families} image turned into a picture\n"
     "                 of gav's\n"
     "  export C D     other\n",
     "  import A B     a PNG, JPEG, GIF, BMP, TIFF, WebP or netpbm image turned into\n"
     "                 a picture of gav's\n"
     "  export C D     other\n"},
    {"NoMarkLeftAsItIs", "  --x N     a PNG\n          text\n",
     "  --x N     a PNG\n          text\n"},
};

class HelpFormats : public ::testing::TestWithParam<HelpCase> {};

// Both sides must be compared as strings, not as pointers; this relies on WithFormatLists
// returning a string type.
TEST_P(HelpFormats, ListsInPlace) {
  EXPECT_EQ(WithFormatLists(GetParam().help), GetParam().expected);
}

// The prefix makes this suite Cases/HelpFormats, so the plain TEST below can use the name
// HelpFormats without a clash.
INSTANTIATE_TEST_SUITE_P(Cases, HelpFormats, ::testing::ValuesIn(kHelpCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The built gavtool's help, where a user reads the lists.
TEST(HelpFormats, GavtoolHelpsNameTheFormatsImportReads) {
  // The entry's first line is exactly 79 characters, the full width. The searched text runs on
  // into the export entry, which pins the break and the indent of 30 as well.
  const testing::ToolRun main_help = testing::RunTool({"--help"});
  EXPECT_NE(std::string(main_help.out.begin(), main_help.out.end())
                .find("  import IMAGE OUT.PIC        a PNG, JPEG, GIF, BMP, TIFF, WebP or netpbm "
                      "image\n                              as a picture\n  export "),
            std::string::npos);
  // Here the paragraph's width of 76 applies: the line ends after "or" at 75, and PAM moves down.
  const testing::ToolRun import_help = testing::RunTool({"import", "--help"});
  EXPECT_NE(std::string(import_help.out.begin(), import_help.out.end())
                .find("Makes a .PIC picture of a PNG, JPEG, GIF, BMP, TIFF, WebP, PBM, PGM, PPM "
                      "or\nPAM image (recognised by content). The image keeps its shape as the "
                      "monitor\n"),
            std::string::npos);
}

}  // namespace
}  // namespace gav::tool
