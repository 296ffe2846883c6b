/*
 * Stretches or squeezes the page vertically by repeating or skipping whole scan lines, each
 * widened through ExpandLine's table.
 */
#include "view/dot_expansion.h"

namespace gav {

GreyImage DotForDotImage(const HerculesPage& page, int height) {
  GreyImage image{kPageWidth, height, {}};
  // Height must not be negative: the cast would make it huge.
  image.pixels.resize(static_cast<std::size_t>(kPageWidth) * static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    const int line = NearestSource(row, height, kPageHeight);
    ExpandLine<std::uint8_t, kLitGrey, kDarkGrey>(
        page.data() + LineOffset(line),
        image.pixels.data() + static_cast<std::size_t>(row) * kPageWidth);
  }
  return image;
}

}  // namespace gav
