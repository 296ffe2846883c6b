// The sheet moved into a queue's printable area: rows and columns counted
// by hand from the margins.
#include "platform/cups/page_placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gav {
namespace {

// Two sheets of 4 x 3 pixels at `dpi`, each pixel its own value (sheet 2's
// from 100), nothing white.
RenderedPage Sheets(int dpi) {
  RenderedPage page{dpi, 4, 3, 2, {}};
  for (std::uint8_t value = 0; value < 12; ++value) page.pixels.push_back(value);
  for (std::uint8_t value = 100; value < 112; ++value) page.pixels.push_back(value);
  return page;
}

constexpr std::uint8_t W = 255;

TEST(PagePlacement, MarginsInPixelsAreRoundedUp) {
  const struct {
    const char* name;
    int hundredths;
    int dpi;
    int pixels;
  } cases[] = {
      {"HalfInchAt300", 1270, 300, 150}, {"HalfInchAt144", 1270, 144, 72},
      {"OneHundredthAt300", 1, 300, 1},  {"None", 0, 300, 0},
      {"NegativeIsNone", -635, 300, 0},  {"ThreeMmAt300", 300, 300, 36},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MarginPixels(row.hundredths, row.dpi), row.pixels);
  }
}

TEST(PagePlacement, EachSheetMovesDownByTheTopMargin) {
  // At 2540 dpi a hundredth of a millimetre is a pixel.
  RenderedPage page = Sheets(2540);
  PlaceInPrintableArea(page, {1, kHeadLeftMargin});
  EXPECT_EQ(page.pixels,
            (std::vector<std::uint8_t>{W, W, W, W, 0,   1,   2,   3,   4,   5,   6,   7,
                                       W, W, W, W, 100, 101, 102, 103, 104, 105, 106, 107}));
}

TEST(PagePlacement, ALeftMarginPastTheHeadsMovesAcross) {
  RenderedPage page = Sheets(2540);
  PlaceInPrintableArea(page, {0, kHeadLeftMargin + 2});
  EXPECT_EQ(page.pixels,
            (std::vector<std::uint8_t>{W, W, 0,   1,   W, W, 4,   5,   W, W, 8,   9,
                                       W, W, 100, 101, W, W, 104, 105, W, W, 108, 109}));
}

TEST(PagePlacement, NoMarginsOrSmallerOnesLeaveTheSheetAsDrawn) {
  for (const SheetMargins margins : {SheetMargins{0, 0}, SheetMargins{0, kHeadLeftMargin}}) {
    RenderedPage page = Sheets(300);
    PlaceInPrintableArea(page, margins);
    EXPECT_EQ(page.pixels, Sheets(300).pixels);
  }
}

TEST(PagePlacement, AMarginAsLargeAsTheSheetLeavesItWhite) {
  RenderedPage page = Sheets(2540);
  PlaceInPrintableArea(page, {5, 0});
  EXPECT_EQ(page.pixels, std::vector<std::uint8_t>(24, W));
}

}  // namespace
}  // namespace gav
