// One axis of an image resampled: the area average shrinking, bilinear growing.
#include "view/axis_taps.h"

#include <gtest/gtest.h>

#include <vector>

namespace gav {
namespace {

struct ExpectedTap {
  int from, to;
  float weight;
};

TEST(AxisTaps, WeightsInSourceOrder) {
  const struct {
    const char* name;
    int source, output;
    std::vector<ExpectedTap> taps;
  } cases[] = {
      {"SameSizeCopies", 2, 2, {{0, 0, 1.0F}, {1, 1, 1.0F}}},
      // Each output sample covers one and a half source samples.
      {"ThreeIntoTwoByArea",
       3,
       2,
       {{0, 0, 2.0F / 3}, {1, 0, 1.0F / 3}, {1, 1, 1.0F / 3}, {2, 1, 2.0F / 3}}},
      // Output centres at source -0.25 (held at 0), 0.25, 0.75 and 1.25 (held at 1).
      {"TwoIntoFourBilinear",
       2,
       4,
       {{0, 0, 1.0F}, {0, 1, 0.75F}, {0, 2, 0.25F}, {1, 1, 0.25F}, {1, 2, 0.75F}, {1, 3, 1.0F}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const std::vector<Tap> taps = AxisTaps(row.source, row.output);
    ASSERT_EQ(taps.size(), row.taps.size());
    for (std::size_t index = 0; index < taps.size(); ++index) {
      EXPECT_EQ(taps[index].from, row.taps[index].from) << index;
      EXPECT_EQ(taps[index].to, row.taps[index].to) << index;
      EXPECT_FLOAT_EQ(taps[index].weight, row.taps[index].weight) << index;
    }
  }
}

}  // namespace
}  // namespace gav
