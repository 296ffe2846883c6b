// The page in greys at any size: the one integer area average.
//
// Along an axis with fewer pixels than dots, each pixel is the share of the
// dots it covers that are lit, each dot weighted by how much of it the pixel
// covers, so no dot is dropped and dot patterns cannot beat into moire. An
// axis with a pixel a dot or more is filled as `Growing` says. The sums are
// whole numbers, rounded once at the end: 0 black .. 255 all dots lit. Where
// the image goes is the caller's.
#pragma once

#include <vector>

#include "platform/pc/page.h"
#include "view/grey_image.h"

namespace gav {

// How an axis with a pixel a dot or more is filled.
enum class Growing {
  kWholeDots,  // each pixel the dot under its centre, as ScalePage
  kAreaShare,  // each pixel the share of lit dots in its area, as when shrinking
};

// True when a frame of width x height pixels has fewer pixels than dots
// along an axis, so that axis is averaged and the frame goes in greys.
bool ShrinksPage(int width, int height);

// For one axis of `dots` samples shown in `pixels` pixels: the samples each
// pixel takes and their whole-number weights, which add up to `total` for
// every pixel. Measured in 1/pixels of a sample, pixel p covers
// [p dots, (p + 1) dots) and sample d covers [d pixels, (d + 1) pixels);
// a weight is the length of their overlap.
struct AxisWeights {
  int total = 1;
  std::vector<int> first;   // a pixel's first sample
  std::vector<int> offset;  // a pixel's first weight; one more entry than pixels
  std::vector<int> weights;
};

AxisWeights MakeAxisWeights(int dots, int pixels, Growing growing);

// The page at width x height (empty where either is 0 or less).
GreyImage AveragePage(const HerculesPage& page, int width, int height, Growing growing);

}  // namespace gav
