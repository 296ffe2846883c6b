// The page as a one-bit bitmap of any size: the dot under each pixel's centre.
#include "view/page_bitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/pc/page.h"
#include "tests/view/page_patterns.h"

namespace gav {
namespace {

using testing::Light;
using testing::NoisePage;

TEST(ScalePage, NearestDotUnderEachPixelCentre) {
  HerculesPage page{};
  Light(page, 0, 0);
  Light(page, 3, 5);
  Light(page, 719, 347);
  Light(page, 8, 1);  // bank 1
  const struct {
    const char* name;
    int width, height;
    std::vector<std::pair<int, int>> lit;
  } cases[] = {
      {"SameSizeIsThePage", 720, 348, {{0, 0}, {3, 5}, {719, 347}, {8, 1}}},
      // Half size: pixel x shows dot 2x + 1, pixel y line 2y + 1.
      {"HalfSizeTakesOddDots", 360, 174, {{1, 2}, {359, 173}}},
      // Double size: dot d covers pixels 2d and 2d + 1.
      {"DoubleSizeRepeatsEachDot",
       1440,
       696,
       {{0, 0},
        {1, 0},
        {0, 1},
        {1, 1},
        {6, 10},
        {7, 10},
        {6, 11},
        {7, 11},
        {16, 2},
        {17, 2},
        {16, 3},
        {17, 3},
        {1438, 694},
        {1439, 694},
        {1438, 695},
        {1439, 695}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const Bitmap bitmap = ScalePage(page, row.width, row.height);
    ASSERT_EQ(bitmap.width, row.width);
    ASSERT_EQ(bitmap.height, row.height);
    int lit = 0;
    for (int y = 0; y < bitmap.height; ++y) {
      for (int x = 0; x < bitmap.width; ++x) lit += bitmap.Lit(x, y) ? 1 : 0;
    }
    EXPECT_EQ(lit, static_cast<int>(row.lit.size()));
    for (const auto& [x, y] : row.lit) EXPECT_TRUE(bitmap.Lit(x, y)) << x << ", " << y;
  }
}

TEST(ScalePage, NothingToScaleGivesAnEmptyBitmap) {
  const Bitmap bitmap = ScalePage(NoisePage(1), 0, -3);
  EXPECT_EQ(bitmap.width, 0);
  EXPECT_EQ(bitmap.height, 0);
  EXPECT_TRUE(bitmap.bits.empty());
}

}  // namespace
}  // namespace gav
