// The page as a one-bit bitmap of any size, by nearest neighbour: each
// pixel takes the dot under its centre (NearestSource in platform/pc/page.h),
// so where both axes have a pixel a dot or more every dot is shown exactly,
// each a whole number of pixels, the nearest one. Rows are packed bits as in
// the page: the leftmost dot in bit 7, a set bit a lit (white) dot. Nothing
// here encodes or shows the bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/pc/page.h"

namespace gav {

struct Bitmap {
  int width = 0;
  int height = 0;
  int row_bytes = 0;  // (width + 7) / 8
  std::vector<std::uint8_t> bits;
  bool Lit(int x, int y) const {
    return (bits[static_cast<std::size_t>(y * row_bytes + x / 8)] >> (7 - x % 8)) & 1;
  }
};

// The page scaled to width x height (empty where either is 0 or less).
Bitmap ScalePage(const HerculesPage& page, int width, int height);

}  // namespace gav
