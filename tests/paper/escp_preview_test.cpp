// The printer model behind preview, on hand-written streams.
//
// Positions: across in 1/720 inch from the left margin (a 120-dpi column is
// 6 units, 60 dpi 12, 240 dpi 3), down in 1/216 inch (pins 3 apart).
#include "paper/escp_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gav::paper {
namespace {

// Keeps dots in order of arrival, repeats included. The tests compare whole lists, so the order
// counts too: columns from left to right, and pins from the top down within a column.
class DotList : public DotSink {
 public:
  void Dot(PrintedDot dot) override { dots.push_back(dot); }
  std::vector<PrintedDot> dots;
};

// One hand-written stream and all that it should give. Each warning is only the beginning of the
// expected line, so a row need not repeat the full wording.
struct StreamCase {
  const char* name;
  std::vector<std::uint8_t> stream;
  std::vector<PrintedDot> dots;
  std::vector<std::string> warnings;  // "offset: text start", in order
};

// Used only for the message of a failed comparison, to show the positions as readable pairs.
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

// A bit image is ESC, a letter, a count with its low byte first, then one byte for each column.
// The first row sends three columns: 0x80 fires the top pin at 0, the blank one only moves the
// head, and 0x01 fires the eighth pin at across 2 * 6 = 12, down 7 * 3 = 21.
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
       // The count bytes 0x00 0x01 mean 256 columns. Only the last is inked, so its dot lands at
       // 255 * 6 = 1530; a reader that took the low byte alone would see no columns and treat the
       // data as text.
       std::vector<std::uint8_t> s{0x1B, 'L', 0x00, 0x01};
       s.resize(4 + 256, 0);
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
       // 0xE1 + 256 = 481. Column 479 sits at 5748 and is kept; column 480 would sit at 5760,
       // which is 8 inches, and is the first one dropped.
       std::vector<std::uint8_t> s{0x1B, 'K', 0xE1, 0x01};  // 481 columns at 60 dpi
       s.resize(4 + 481, 0);
       s[4 + 479] = 0x80;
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
  // The warnings are copied or moved out of the temporary result, so they outlive it. The dots
  // arrive in the list during this same call.
  const std::vector<PreviewWarning> warnings = InterpretEscp(row.stream, list).warnings;
  EXPECT_EQ(list.dots, row.dots) << Describe(list.dots);
  // Must stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(warnings.size(), row.warnings.size());
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    const std::string line = std::to_string(warnings[i].offset) + ": " + warnings[i].text;
    // Cuts the actual line to the expected length before comparing, and prints the full line if
    // they differ.
    EXPECT_EQ(line.substr(0, row.warnings[i].size()), row.warnings[i]) << line;
  }
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Preview, EscpStreams, ::testing::ValuesIn(kStreams),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(PreviewWarningLine, NamesDecimalAndHexOffset) {
  EXPECT_EQ(WarningLine({1234, "skipped ESC J (3 bytes)"}),
            "offset 1234 (4D2h): skipped ESC J (3 bytes)");
}

// The drawing: 216 dpi, a dot 3 pixels across, the left margin 54 pixels in.
TEST(PreviewDrawing, OneDotInkedAtItsPlaceOnly) {
  const std::vector<std::uint8_t> stream{0x1B, 'L', 1, 0, 0x80};
  const GreyImage page = RenderPreviewPage(stream, 216, 1);
  ASSERT_EQ(page.width, 1836);               // 8.5 inches
  ASSERT_EQ(page.height, 2376);              // 11 inches
  // Row 1, column 55 is the middle of the 3 by 3 square that starts at the left margin and the top
  // edge.
  EXPECT_EQ(page.pixels[1 * 1836 + 55], 0);  // the dot's centre is full ink
  int inked = 0;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      // 255 is blank paper; any darker grey counts as ink and must lie inside the square.
      if (page.pixels[static_cast<std::size_t>(y) * 1836 + x] == 255) continue;
      ++inked;
      EXPECT_TRUE(x >= 54 && x < 57 && y >= 0 && y < 3) << x << "," << y;
    }
  }
  // Requires more than half of the nine pixels, so a dot shrunk to its centre would fail while
  // light corners are allowed.
  EXPECT_GE(inked, 5);
}

// Counts any shade below white, so a pixel that a dot only partly covers counts as much as a black
// one.
std::size_t InkedPixels(const GreyImage& page) {
  return static_cast<std::size_t>(std::count_if(page.pixels.begin(), page.pixels.end(),
                                                [](std::uint8_t g) { return g < 255; }));
}

// How many pages a stream prints, and whether it prints at all.
struct PagesCase {
  const char* name;
  std::vector<std::uint8_t> stream;
  // True once the stream holds a bit image the printer can print, even if no pin fires in it.
  bool graphics;
  // At least 1, even for a stream that prints nothing.
  int pages;
};

// A line is 24/216 inch and the sheet 2376/216. After 98 lines the dot is at 2352, still on the
// first sheet; after 99 it is at 2376, the very start of the second.
std::vector<std::uint8_t> LinesThenDot(int lines) {
  std::vector<std::uint8_t> stream{0x1B, '3', 24};  // 9 lines an inch, 99 a sheet
  stream.insert(stream.end(), static_cast<std::size_t>(lines), 0x0A);
  stream.insert(stream.end(), {0x1B, 'L', 1, 0, 0x80});
  return stream;
}

// Pages are counted up to the last one printed on, so a closing form feed adds none while a blank
// sheet between two images does. In the last row 60000 lines would put the dot on page 607 if
// nothing stopped the paper.
const std::vector<PagesCase> kPages = {
    {"EmptyStreamPrintsNothing", {}, false, 1},
    {"TextOnlyPrintsNothing", {'H', 'i', 0x0D, 0x0A, 0x0C}, false, 1},
    {"TwentyFourPinGraphicsPrintNothing", {0x1B, '*', 32, 1, 0, 1, 2, 3}, false, 1},
    {"BlankBitImageStillPrints", {0x1B, 'L', 1, 0, 0x00}, true, 1},
    {"OneBand", {0x1B, 'L', 1, 0, 0x80}, true, 1},
    {"TrailingFormFeedFeedsNoPage", {0x1B, 'L', 1, 0, 0x80, 0x0C}, true, 1},
    {"FormFeedBetweenBandsTwoPages", {0x1B, 'L', 1, 0, 0x80, 0x0C, 0x1B, 'L', 1, 0, 0x80}, true, 2},
    {"BlankSheetBetweenCounts",
     {0x1B, 'L', 1, 0, 0x80, 0x0C, 0x0C, 0x1B, 'L', 1, 0, 0x80},
     true,
     3},
    {"LastLineOfTheSheet", LinesThenDot(98), true, 1},
    {"MoreLinesThanASheet", LinesThenDot(99), true, 2},
    {"RunawayPaperStopsAtTheLastPage", LinesThenDot(60000), true, kMaxPages},
};

class PreviewPages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(PreviewPages, CountedFromThePagesPrintedOn) {
  const PrintedStream printed = SurveyEscp(GetParam().stream);
  EXPECT_EQ(printed.graphics, GetParam().graphics);
  EXPECT_EQ(printed.pages, GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(Preview, PreviewPages, ::testing::ValuesIn(kPages),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(PreviewDrawing, EachPageHoldsItsOwnDots) {
  // One dot on page 1, two on page 3.
  const std::vector<std::uint8_t> stream{0x1B, 'L', 1, 0, 0x80, 0x0C, 0x0C,
                                         0x1B, 'L', 2, 0, 0x80, 0x80};
  const GreyImage first = RenderPreviewPage(stream, 72, 1);
  const GreyImage second = RenderPreviewPage(stream, 72, 2);
  const GreyImage third = RenderPreviewPage(stream, 72, 3);
  EXPECT_EQ(first.width, 612);
  EXPECT_EQ(first.height, 792);
  EXPECT_EQ(second.height, 792);
  EXPECT_GT(InkedPixels(first), 0u);
  EXPECT_EQ(InkedPixels(second), 0u);
  // A dot is 1/72 inch across, one pixel at this resolution. The second column starts 6/720 inch,
  // or 0.6 pixel, further right and so reaches into the next pixel, giving two inked pixels
  // against one.
  EXPECT_EQ(InkedPixels(third), 2 * InkedPixels(first));
}

TEST(PreviewDrawing, DotAcrossThePageEndShowsOnBoth) {
  // Ten lines of 237/216 inch end 6/216 inch above the sheet's end: pins 1
  // and 2 print on page 1, pins 3 to 8 on page 2.
  std::vector<std::uint8_t> stream{0x1B, '3', 237};
  // Ten feeds end at 2370, so the pins fall at 2370 and 2373, then at 2376, where the next sheet
  // begins.
  stream.insert(stream.end(), 10, 0x0A);
  stream.insert(stream.end(), {0x1B, 'L', 1, 0, 0xFF});
  const PrintedStream printed = SurveyEscp(stream);
  // The stream has no form feed; the second page comes only from the pins that cross the sheet's
  // end.
  EXPECT_EQ(printed.pages, 2);
  EXPECT_GT(InkedPixels(RenderPreviewPage(stream, 72, 1)), 0u);
  EXPECT_GT(InkedPixels(RenderPreviewPage(stream, 72, 2)), 0u);
}

TEST(PreviewWarnings, OneLineForEachCommandWithItsCount) {
  // Three runs of text, two BELs, one ESC J: three warnings, first offsets kept.
  const std::vector<std::uint8_t> stream{'a', 0x07, 'b', 'c', 0x1B, 'J', 1, 0x07, 'd'};
  const PrintedStream printed = SurveyEscp(stream);
  ASSERT_EQ(printed.warnings.size(), 3u);
  // The line keeps the wording of the first run, one character. The 2 counts further runs, "bc"
  // and "d", not their three characters.
  EXPECT_EQ(WarningLine(printed.warnings[0]),
            "offset 0 (0h): skipped 1 character of text (not drawn) (and 2 more like it)");
  EXPECT_EQ(WarningLine(printed.warnings[1]),
            "offset 1 (1h): skipped control code BEL (07h) (and 1 more like it)");
  // Seen only once, so nothing is added about repeats.
  EXPECT_EQ(WarningLine(printed.warnings[2]), "offset 4 (4h): skipped ESC J (3 bytes)");
}

TEST(PreviewWarnings, PaperRunawayIsCappedWithAWarning) {
  const PrintedStream printed = SurveyEscp(LinesThenDot(60000));
  // Stops here on an empty list, because calling back() on one is undefined.
  ASSERT_FALSE(printed.warnings.empty());
  // The cap's warning is expected last. Only a fragment is matched, so the rest of its wording may
  // change freely.
  EXPECT_NE(printed.warnings.back().text.find("not drawn"), std::string::npos);
}

}  // namespace
}  // namespace gav::paper
