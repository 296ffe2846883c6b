/*
 * Draws the picture on a HerculesPage with ShowFull and resamples that page to a grey image. Each
 * page line is scaled across once, then added by weight to the output rows it touches. The sums
 * stay in float until the end, so rounding happens once per pixel.
 */
#include "tools/gavtool/thumbnail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/pc/page.h"
#include "screen/show_full.h"
#include "view/axis_taps.h"

namespace gav::tool {

GreyImage ThumbnailImage(const Picture& picture, int size) {
  HerculesPage page{};
  ShowFull(page, picture, 0, 0);
  const int width = size;
  const int height =
      std::max(1, static_cast<int>(std::lround(static_cast<double>(size) * kScreenAspectHeight /
                                               kScreenAspectWidth)));
  const std::vector<Tap> across = AxisTaps(kPageWidth, width);
  const std::vector<Tap> down = AxisTaps(kPageHeight, height);

  std::vector<float> grid(static_cast<std::size_t>(width) * height, 0.0F);
  std::vector<float> scaled_line(static_cast<std::size_t>(width));
  std::array<float, kPageWidth> dots{};
  std::size_t next_down = 0;
  for (int line = 0; line < kPageHeight; ++line) {
    for (int x = 0; x < kPageWidth; ++x) dots[x] = DotLit(page, x, line) ? 255.0F : 0.0F;
    std::fill(scaled_line.begin(), scaled_line.end(), 0.0F);
    for (const Tap& tap : across) scaled_line[tap.to] += tap.weight * dots[tap.from];
    // next_down only moves forward, so down must be in ascending order of from: a tap for an
    // earlier line would stop it there for good.
    for (; next_down < down.size() && down[next_down].from == line; ++next_down) {
      const Tap& tap = down[next_down];
      float* row = &grid[static_cast<std::size_t>(tap.to) * width];
      for (int x = 0; x < width; ++x) row[x] += tap.weight * scaled_line[x];
    }
  }

  GreyImage image{width, height, {}};
  image.pixels.resize(grid.size());
  // Adding 0.5 before the cast truncates rounds to nearest: 127.6 becomes 128.1 and is stored as
  // 128. The clamp brings a full white 255.5 back to 255.
  std::transform(grid.begin(), grid.end(), image.pixels.begin(), [](float grey) {
    return static_cast<std::uint8_t>(std::clamp(grey + 0.5F, 0.0F, 255.0F));
  });
  return image;
}

}  // namespace gav::tool
