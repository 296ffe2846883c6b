// The one 4:3 fit of the page into an area.
#include "view/screen_fit.h"

#include <gtest/gtest.h>

namespace gav {
namespace {

TEST(FitScreenShape, LargestFourByThreeWithin) {
  const struct {
    const char* name;
    long width, height;
    FittedSize expected;
  } cases[] = {
      {"ExactShape", 720, 540, {720, 540}},
      {"WideAreaTakesTheHeight", 1000, 540, {720, 540}},
      {"TallAreaTakesTheWidth", 720, 1000, {720, 540}},
      // 801 wide is 600.75 high: the width fills, the height rounds down.
      {"WidthBoundRoundsTheHeightDown", 801, 601, {801, 600}},
      // 161 wide would be 120.75 high, more than 120: the height fills and
      // the width rounds down to 160, never wider than the shape.
      {"JustTooLowForTheWidth", 161, 120, {160, 120}},
      {"HeightBoundRoundsTheWidthDown", 1000, 301, {401, 301}},
      {"TooLowForAPixelColumn", 3, 0, {0, 0}},
      {"ThreeByOneLeavesNoWidth", 3, 1, {1, 1}},
      {"OneByOneLeavesNoHeight", 1, 1, {1, 0}},
      {"NegativeNothing", -4, 300, {0, 0}},
      {"LargeAreasDoNotOverflow", 655350, 1310700, {655350, 491512}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FitScreenShape(row.width, row.height), row.expected);
  }
}

}  // namespace
}  // namespace gav
