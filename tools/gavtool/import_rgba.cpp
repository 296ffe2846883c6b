#include "tools/gavtool/import_rgba.h"

#include <cstddef>
#include <string>
#include <vector>

#include "tools/gavtool/image_codec.h"
#include "tools/gavtool/image_decoders.h"
#include "tools/gavtool/import_grid.h"
#include "tools/gavtool/tool_files.h"

namespace gav::tool {

bool ImportableSize(long long width, long long height) {
  // The pixels are held whole, as a decoder that holds its image is bounded.
  return width >= 1 && height >= 1 && width * height <= kMaxWholePixels;
}

Picture ImportRgba(std::span<const std::uint8_t> rgba, int width, int height,
                   const ImportOptions& options) {
  if (!ImportableSize(width, height))
    throw ToolError("the image is " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels, more than the " + std::to_string(kMaxWholePixels) + " gav imports");
  const std::size_t row_bytes = static_cast<std::size_t>(width) * kRgbaChannels;
  if (rgba.size() < row_bytes * static_cast<std::size_t>(height))
    throw ToolError("the image holds fewer pixels than its size says");
  const DecodeOptions decoding = DecodingFor(options);
  ImportGrid grid(options);
  grid.Begin(width, height);
  std::vector<float> grey(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* pixel = &rgba[row_bytes * static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x, pixel += kRgbaChannels) {
      // A grey pixel keeps its grey, as a grey image's do: the luma's float
      // weights would move some greys (109, a grade's) off by a fraction.
      const bool grey_pixel = pixel[0] == pixel[1] && pixel[1] == pixel[2];
      const float luma = grey_pixel ? pixel[0] : Luma(pixel[0], pixel[1], pixel[2]);
      // An opaque pixel is an RGB image's pixel: no background under it.
      grey[static_cast<std::size_t>(x)] =
          pixel[3] == 255 ? luma : OverBackground(luma, pixel[3] / 255.0F, decoding.background);
    }
    grid.Row(grey);
  }
  return GradationOf(grid, options);
}

}  // namespace gav::tool
