// The page at the screen's shape: the one rule that fits it into an area.
//
// The 720 x 348 page fills a 4:3 screen, so whatever shows it (the window,
// the terminal's frames, gavtool's views and thumbnails) gives it the largest
// 4:3 area that fits. Where an area does not divide by the shape, the fitted
// size rounds down on the axis that is not filled. Where the area goes (bars,
// cells, centring) is the caller's.
#pragma once

#include "platform/pc/page.h"

namespace gav {

struct FittedSize {
  int width = 0;
  int height = 0;
  bool operator==(const FittedSize&) const = default;
};

// The page on a 4:3 screen one pixel a dot across: 720 x 540.
inline constexpr int kScreenHeightAtPageWidth =
    kPageWidth * kScreenAspectHeight / kScreenAspectWidth;
static_assert(kScreenHeightAtPageWidth == 540);

// The largest 4:3 size within width x height: the whole width when its 4:3
// height fits, else the whole height. Zero on an axis that rounds to nothing.
FittedSize FitScreenShape(long width, long height);

}  // namespace gav
