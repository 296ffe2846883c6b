/*
 * Shrinks or grows the one-bit page to a grey image in two passes, first across each line and then
 * down the columns. MakeAxisWeights describes each axis once as runs of consecutive samples with
 * whole-number weights, and AveragePage walks those runs. Nothing is divided until the last step,
 * where the product of both axes' totals brings a sum to 0 to 255.
 */
#include "view/area_average.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace gav {

bool ShrinksPage(int width, int height) {
  return width < kPageWidth || height < kPageHeight;
}

AxisWeights MakeAxisWeights(int dots, int pixels, Growing growing) {
  AxisWeights taps;
  taps.first.resize(static_cast<std::size_t>(pixels));
  taps.offset.resize(static_cast<std::size_t>(pixels) + 1);
  const bool area = pixels < dots || growing == Growing::kAreaShare;
  // A pixel spans dots units of 1/pixels of a dot, so its overlaps add up to dots; a nearest dot
  // alone counts as 1.
  taps.total = area ? dots : 1;
  for (int pixel = 0; pixel < pixels; ++pixel) {
    const auto index = static_cast<std::size_t>(pixel);
    taps.offset[index] = static_cast<int>(taps.weights.size());
    if (!area) {
      taps.first[index] = NearestSource(pixel, pixels, dots);
      taps.weights.push_back(1);
      continue;
    }
    // For 720 dots in 480 pixels, pixel 1 covers [720, 1440): it starts in dot 1 with an overlap
    // of 240 and takes dot 2 whole with 480, together 720. The last pixel ends at pixels * dots,
    // so dot never runs past the axis.
    const long begin = static_cast<long>(pixel) * dots;
    const long end = begin + dots;
    long dot = begin / pixels;
    taps.first[index] = static_cast<int>(dot);
    for (; dot * pixels < end; ++dot) {
      const long overlap = std::min(end, (dot + 1) * pixels) - std::max(begin, dot * pixels);
      taps.weights.push_back(static_cast<int>(overlap));
    }
  }
  // The closing entry lets the last pixel find its end at offset[pixel + 1] like the others.
  taps.offset[static_cast<std::size_t>(pixels)] = static_cast<int>(taps.weights.size());
  return taps;
}

GreyImage AveragePage(const HerculesPage& page, int width, int height, Growing growing) {
  GreyImage image;
  // Returned before the sizes are cast to unsigned, where a negative one would become huge.
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const AxisWeights across = MakeAxisWeights(kPageWidth, width, growing);
  const AxisWeights down = MakeAxisWeights(kPageHeight, height, growing);
  // Every line summed across first. A pixel's sum is at most 720 x 348 (both
  // axes averaged), so times 255 it still fits 32 bits.
  std::vector<std::uint32_t> line_sums(static_cast<std::size_t>(kPageHeight) * width);
  std::array<std::uint8_t, kPageWidth> dots{};
  for (int line = 0; line < kPageHeight; ++line) {
    const std::uint8_t* source = page.data() + LineOffset(line);
    // The leftmost dot is the high bit of its byte: dot 9 is bit 6 of byte 1.
    for (int x = 0; x < kPageWidth; ++x)
      dots[static_cast<std::size_t>(x)] = (source[x / 8] >> (7 - x % 8)) & 1;
    std::uint32_t* sums = line_sums.data() + static_cast<std::size_t>(line) * width;
    for (int x = 0; x < width; ++x) {
      const auto pixel = static_cast<std::size_t>(x);
      std::uint32_t sum = 0;
      int dot = across.first[pixel];
      // Only a pixel's first dot is stored, so dot steps along with tap.
      for (int tap = across.offset[pixel]; tap < across.offset[pixel + 1]; ++tap, ++dot) {
        sum += dots[static_cast<std::size_t>(dot)] *
               static_cast<std::uint32_t>(across.weights[static_cast<std::size_t>(tap)]);
      }
      sums[x] = sum;
    }
  }
  const auto total =
      static_cast<std::uint32_t>(across.total) * static_cast<std::uint32_t>(down.total);
  for (int y = 0; y < height; ++y) {
    const auto row = static_cast<std::size_t>(y);
    std::uint8_t* out = image.pixels.data() + row * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      std::uint32_t sum = 0;
      int line = down.first[row];
      for (int tap = down.offset[row]; tap < down.offset[row + 1]; ++tap, ++line) {
        sum += line_sums[static_cast<std::size_t>(line) * width + static_cast<std::size_t>(x)] *
               static_cast<std::uint32_t>(down.weights[static_cast<std::size_t>(tap)]);
      }
      // Half of total is added to round to nearest: at total 250560, a sum of 125280 is exactly
      // half lit and gives 128. With both totals 1 the result is 0 or 255.
      out[x] = static_cast<std::uint8_t>((sum * 255 + total / 2) / total);
    }
  }
  return image;
}

}  // namespace gav
