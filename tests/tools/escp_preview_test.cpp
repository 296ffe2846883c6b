// The printer model behind preview, on hand-written streams.
//
// Positions: across in 1/720 inch from the left margin (a 120-dpi column is
// 6 units, 60 dpi 12, 240 dpi 3), down in 1/216 inch (pins 3 apart).
#include "tools/gavtool/escp_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gav::tool {
namespace {

// Checks the printer model at two levels. The stream table feeds raw bytes to InterpretEscp,
// collects the dots in a DotList and compares positions and warnings exactly or by their start.
// The drawing tests then pass streams to RenderPreview and look at page sizes and pixels, where
// 255 is blank paper and 0 full ink. Both levels use the same coordinates, so a wrong position in
// the table usually explains a wrong pixel.
class DotList : public DotSink {
 public:
  // Nothing is sorted or merged, so a dot struck twice is listed twice and the expected dots must
  // stand in printing order.
  void Dot(PrintedDot dot) override { dots.push_back(dot); }
  std::vector<PrintedDot> dots;
};

struct StreamCase {
  const char* name;
  std::vector<std::uint8_t> stream;
  // In the order they are struck: columns from left to right, and within a column from the top pin
  // down.
  std::vector<PrintedDot> dots;
  std::vector<std::string> warnings;  // "offset: text start", in order
};

// Used for the failure message only, so that a mismatch shows readable positions such as (12,21).
std::string Describe(const std::vector<PrintedDot>& dots) {
  std::string text;
  for (const PrintedDot& dot : dots) {
    text += '(';
    text += std::to_string(dot.across);
    text += ',';
    text += std::to_string(dot.down);
    text += ") ";
  }
  return text;
}

// Counts come low byte first. In the first row ESC L announces 3 columns: 0x80 is the top pin at
// (0,0), 0x00 is blank but still moves the head, and 0x01 is the eighth pin in column 2, at 2 * 6
// across and 7 * 3 down. Form feed goes to the top of the next page, so the line feed before it
// adds nothing to 11 * 216. ESC @ resets spacing and head but not the paper position. A warning's
// offset is where its command starts, not where the stream breaks off.
const std::vector<StreamCase> kStreams = {
    {"DoubleDensityColumnsSixUnitsApart",
     {0x1B, 'L', 3, 0, 0x80, 0x00, 0x01},
     {{0, 0}, {12, 21}},
     {}},
    {"Bit7IsTheTopPin",
     {0x1B, 'L', 1, 0, 0xFF},
     {{0, 0}, {0, 3}, {0, 6}, {0, 9}, {0, 12}, {0, 15}, {0, 18}, {0, 21}},
     {}},
    {"SingleDensityK", {0x1B, 'K', 2, 0, 0x80, 0x80}, {{0, 0}, {12, 0}}, {}},
    {"HighSpeedY", {0x1B, 'Y', 2, 0, 0x80, 0x80}, {{0, 0}, {6, 0}}, {}},
    {"QuadrupleDensityZ", {0x1B, 'Z', 2, 0, 0x80, 0x80}, {{0, 0}, {3, 0}}, {}},
    {"StarModeFourIs80Dpi", {0x1B, '*', 4, 2, 0, 0x80, 0x80}, {{0, 0}, {9, 0}}, {}},
    {"StarModeSevenIs144Dpi", {0x1B, '*', 7, 2, 0, 0x80, 0x80}, {{0, 0}, {5, 0}}, {}},
    {"CountUsesHighByte",
     [] {
       // The count bytes 0x00 and 0x01 mean 256 columns; a reader that used the low byte alone
       // would see an image of no columns.
       std::vector<std::uint8_t> s{0x1B, 'L', 0x00, 0x01};
       // Four command bytes, then 256 blank columns.
       s.resize(4 + 256, 0);
       // Only the last column, number 255, has a dot, which lands at 255 * 6 = 1530 across.
       s.back() = 0x80;
       return s;
     }(),
     {{255 * 6, 0}},
     {}},
    {"LineFeedUsesEsc3Spacing", {0x1B, '3', 11, 0x0D, 0x0A, 0x1B, 'L', 1, 0, 0x80}, {{0, 11}}, {}},
    {"DefaultSpacingIsOneSixthInch", {0x0A, 0x1B, 'L', 1, 0, 0x80}, {{0, 36}}, {}},
    {"Esc2RestoresOneSixth",
     {0x1B, '3', 23, 0x1B, '2', 0x0A, 0x1B, 'L', 1, 0, 0x80},
     {{0, 36}},
     {}},
    {"CarriageReturnHomesTheHead",
     {0x1B, 'L', 2, 0, 0x80, 0x80, 0x0D, 0x1B, 'L', 1, 0, 0x01},
     {{0, 0}, {6, 0}, {0, 21}},
     {}},
    {"LineFeedAlsoHomesTheHead",
     {0x1B, 'L', 2, 0, 0x80, 0x80, 0x0A, 0x1B, 'L', 1, 0, 0x80},
     {{0, 0}, {6, 0}, {0, 36}},
     {}},
    {"ResetRestoresSpacingAndHead",
     {0x1B, '3', 5, 0x1B, 'L', 1, 0, 0x80, 0x1B, '@', 0x0A, 0x1B, 'L', 1, 0, 0x80},
     {{0, 0}, {0, 36}},
     {}},
    {"FormFeedGoesToTheNextPage", {0x0A, 0x0C, 0x1B, 'L', 1, 0, 0x80}, {{0, 11 * 216}}, {}},
    {"UnknownCommandSkippedWithItsParameter",
     {0x1B, 'J', 0x80, 0x1B, 'L', 1, 0, 0x80},
     {{0, 0}},
     {"0: skipped ESC J (3 bytes)"}},
    {"CommandOfUnknownLengthSkipsTwoBytes",
     {0x1B, 0x7E, 0x1B, 'L', 1, 0, 0x80},
     {{0, 0}},
     {"0: skipped unknown command ESC ~"}},
    {"ControlCodeNamed",
     {0x1B, 'L', 1, 0, 0x80, 0x07},
     {{0, 0}},
     {"5: skipped control code BEL (07h)"}},
    {"TextMovesTheHeadOnePicaCharacter",
     {'A', 'B', 0x1B, 'L', 1, 0, 0x80},
     {{144, 0}},
     {"0: skipped 2 characters of text"}},
    {"StreamEndsInsideBitImage",
     {0x1B, 'L', 4, 0, 0x80, 0x40},
     {{0, 0}, {6, 3}},
     {"0: the stream ends inside ESC L after 2 of 4 data bytes"}},
    {"StreamEndsInsideBitImageHeader", {0x1B, 'L', 4}, {}, {"0: the stream ends inside ESC L"}},
    {"StreamEndsInsideSpacing",
     {0x1B, 'L', 1, 0, 0x80, 0x1B, '3'},
     {{0, 0}},
     {"5: the stream ends inside ESC 3"}},
    {"StreamEndsAfterEsc", {0x0D, 0x1B}, {}, {"1: the stream ends inside ESC"}},
    // Found by fuzzing: the warning read the class byte past the stream's end.
    {"StreamEndsRightAfterEscParen", {0x1B, '('}, {}, {"0: the stream ends inside ESC ("}},
    {"StreamEndsInsideEscParenCount",
     {0x1B, '(', 'U', 1},
     {},
     {"0: the stream ends inside ESC ( U"}},
    {"TwentyFourPinGraphicsSkippedWhole",
     {0x1B, '*', 32, 1, 0, 0xFF, 0xFF, 0xFF, 0x1B, 'L', 1, 0, 0x80},
     {{0, 0}},
     {"0: skipped ESC * 32, graphics an 8-pin printer cannot print (8 bytes)"}},
    {"ColumnsPastTheRightMarginDropped",
     [] {
       // 0xE1 is 225, and the high byte adds 256.
       std::vector<std::uint8_t> s{0x1B, 'K', 0xE1, 0x01};  // 481 columns at 60 dpi
       s.resize(4 + 481, 0);
       // The last column that fits: 479 * 12 = 5748, just inside a line of 8 inches or 5760 units.
       s[4 + 479] = 0x80;
       // This one would start at 480 * 12 = 5760, on the margin itself, so it is dropped and
       // causes the warning.
       s[4 + 480] = 0x80;
       return s;
     }(),
     {{479 * 12, 0}},
     {"0: ESC K: columns past the right margin"}},
};

class EscpStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(EscpStreams, DotsAndWarnings) {
  const StreamCase& row = GetParam();
  DotList list;
  // Dots reach the list during this call and the warnings come back as its result, so both have to
  // be read after it.
  const std::vector<PreviewWarning> warnings = InterpretEscp(row.stream, list);
  EXPECT_EQ(list.dots, row.dots) << Describe(list.dots);
  // The loop below indexes the row's warnings by the same counter, so a different count has to end
  // the test here.
  ASSERT_EQ(warnings.size(), row.warnings.size());
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    const std::string line = std::to_string(warnings[i].offset) + ": " + warnings[i].text;
    // Only as much of the line as the row gives is compared, so a row can leave out the end of a
    // long message.
    EXPECT_EQ(line.substr(0, row.warnings[i].size()), row.warnings[i]) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Preview, EscpStreams, ::testing::ValuesIn(kStreams),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(PreviewWarningLine, NamesDecimalAndHexOffset) {
  // 4D2h is 4 * 256 + 13 * 16 + 2 = 1234.
  EXPECT_EQ(WarningLine({1234, "skipped ESC J (3 bytes)"}),
            "offset 1234 (4D2h): skipped ESC J (3 bytes)");
}

// The drawing: 216 dpi, a dot 3 pixels across, the left margin 54 pixels in.
TEST(PreviewDrawing, OneDotInkedAtItsPlaceOnly) {
  const std::vector<std::uint8_t> stream{0x1B, 'L', 1, 0, 0x80};
  // At 216 dpi a pixel is one unit down, so the three pixels between pins are also the dot's
  // width.
  const PreviewImage preview = RenderPreview(stream, 216);
  ASSERT_EQ(preview.image.width, 1836);               // 8.5 inches
  ASSERT_EQ(preview.image.height, 2376);              // 11 inches
  // Row 1, column 55 is the middle of the 3 by 3 square that starts at column 54, row 0.
  EXPECT_EQ(preview.image.pixels[1 * 1836 + 55], 0);  // the dot's centre is full ink
  int inked = 0;
  for (int y = 0; y < preview.image.height; ++y) {
    for (int x = 0; x < preview.image.width; ++x) {
      // Any shade darker than blank paper counts as ink, so soft edges have to stay inside the
      // square too.
      if (preview.image.pixels[static_cast<std::size_t>(y) * 1836 + x] == 255) continue;
      ++inked;
      EXPECT_TRUE(x >= 54 && x < 57 && y >= 0 && y < 3) << x << "," << y;
    }
  }
  // The centre and its four direct neighbours make 5 of the 9 pixels, which leaves a round dot
  // free to keep its corners blank.
  EXPECT_GE(inked, 5);
}

// No input still gives a full page of 8.5 by 11 inches, 612 by 792 pixels at 72 dpi, with every
// pixel white.
TEST(PreviewDrawing, EmptyStreamIsOneBlankPage) {
  const PreviewImage preview = RenderPreview({}, 72);
  EXPECT_EQ(preview.image.width, 612);
  EXPECT_EQ(preview.image.height, 792);
  EXPECT_EQ(std::count(preview.image.pixels.begin(), preview.image.pixels.end(), 255), 612 * 792);
}

// Pages are stacked in one image, so a second page doubles the height and leaves the width alone.
TEST(PreviewDrawing, DotOnSecondPageAddsAPage) {
  const std::vector<std::uint8_t> stream{0x0C, 0x1B, 'L', 1, 0, 0x80};
  EXPECT_EQ(RenderPreview(stream, 72).image.height, 2 * 792);
}

TEST(PreviewDrawing, PaperRunawayIsCappedWithAWarning) {
  // 255/216 inch a line: a dot after 2000 lines lies past page 50.
  std::vector<std::uint8_t> stream{0x1B, '3', 255};
  // 2000 * 255 = 510000 units down, and at 2376 units a page that is more than 214 pages.
  stream.insert(stream.end(), 2000, 0x0A);
  stream.insert(stream.end(), {0x1B, 'L', 1, 0, 0x80});
  // At 18 dpi a page is 11 * 18 = 198 pixels high, so even 50 pages make a small image.
  const PreviewImage preview = RenderPreview(stream, 18);
  EXPECT_LE(preview.image.height, 50 * 198);
  // back() on an empty list is undefined, so the test has to stop here when there is no warning.
  ASSERT_FALSE(preview.warnings.empty());
  EXPECT_NE(preview.warnings.back().text.find("not drawn"), std::string::npos);
}

}  // namespace
}  // namespace gav::tool
