// The monitor's screen: the 720 x 348 page fills a 4:3 screen, so a dot is
// about 1.55 times as tall as it is wide.
//
// Every view of the page at that shape (the window, the terminal's frames,
// gavtool's exported views) places the dots by one nearest-neighbour rule:
// each output pixel shows the dot, and each output row the scan line, under
// its centre. At 720 x 540 that doubles the same 192 of the 348 scan lines
// everywhere. The window leaves the stretch to SDL's software renderer,
// whose nearest-neighbour scaling samples at pixel centres too.
#pragma once

namespace gav {

inline constexpr int kMonitorShapeWidth = 4;
inline constexpr int kMonitorShapeHeight = 3;

// The source sample (dot or scan line, 0 to source_count - 1) under the
// centre of output sample `index` (0 to count - 1) of a stretch from
// source_count samples to count.
constexpr int NearestSource(int index, int count, int source_count) {
  return static_cast<int>((2LL * index + 1) * source_count / (2LL * count));
}

static_assert(NearestSource(0, 540, 348) == 0);
static_assert(NearestSource(539, 540, 348) == 347);
static_assert(NearestSource(1, 540, 348) == 0 && NearestSource(2, 540, 348) == 1);

}  // namespace gav
