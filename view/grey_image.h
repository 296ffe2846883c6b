// GreyImage: eight bits of grey a pixel, row by row. Every view of the page
// drawn in greys (the terminal's frames, gavtool's exports and thumbnails),
// every printed page of a stream, and every image gavtool reads or writes is
// one. It knows nothing of where its pixels came from or go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gav {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, 0 black to 255 white

  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

}  // namespace gav
