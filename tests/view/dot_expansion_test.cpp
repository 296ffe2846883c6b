// The page dot for dot as grey rows: one row a scan line, or the 4:3 screen's
// 540 rows, each the scan line under its centre.
#include "view/dot_expansion.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/view/page_patterns.h"

namespace gav {
namespace {

using testing::Light;

int LitPixels(const GreyImage& image) {
  int lit = 0;
  for (const std::uint8_t grey : image.pixels) lit += grey == kLitGrey ? 1 : 0;
  return lit;
}

TEST(DotForDotImage, OneRowALineWhiteWhereLit) {
  HerculesPage page{};
  Light(page, 0, 0);
  Light(page, 5, 1);  // bank 1
  Light(page, 719, 347);
  const GreyImage image = DotForDotImage(page, kPageHeight);
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 348);
  EXPECT_EQ(image.At(0, 0), 255);
  EXPECT_EQ(image.At(5, 1), 255);
  EXPECT_EQ(image.At(719, 347), 255);
  EXPECT_EQ(image.At(4, 1), 0);
  EXPECT_EQ(LitPixels(image), 3);
}

TEST(DotForDotImage, ScreenRowsShowTheLineUnderTheirCentre) {
  HerculesPage page{};
  Light(page, 0, 0);
  Light(page, 5, 1);
  Light(page, 719, 347);
  const GreyImage image = DotForDotImage(page, 540);
  ASSERT_EQ(image.height, 540);
  // Row r's centre lies on line (2r + 1) 348 / 1080: rows 0 and 1 on line 0,
  // row 2 alone on line 1, rows 538 and 539 on line 347.
  const struct { int x, y; } lit[] = {{0, 0}, {0, 1}, {5, 2}, {719, 538}, {719, 539}};
  for (const auto& [x, y] : lit) EXPECT_EQ(image.At(x, y), 255) << x << ", " << y;
  EXPECT_EQ(LitPixels(image), 5);
}

}  // namespace
}  // namespace gav
