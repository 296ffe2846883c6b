/*
 * Lists which source samples feed which output samples along one axis, and with what weight: a
 * plain copy at equal size, the area average when shrinking, bilinear when growing. The weights of
 * each output sample add up to 1, within float rounding, and the list comes out ordered by source
 * sample.
 */
#include "view/axis_taps.h"

#include <algorithm>

#include "view/area_average.h"

namespace gav {

std::vector<Tap> AxisTaps(int source_size, int output_size) {
  std::vector<Tap> taps;
  if (source_size == output_size) {
    for (int i = 0; i < source_size; ++i) taps.push_back({i, i, 1.0F});
    return taps;
  }
  if (source_size > output_size) {
    const AxisWeights area = MakeAxisWeights(source_size, output_size, Growing::kAreaShare);
    for (int to = 0; to < output_size; ++to) {
      const auto pixel = static_cast<std::size_t>(to);
      int from = area.first[pixel];
      for (int tap = area.offset[pixel]; tap < area.offset[pixel + 1]; ++tap, ++from) {
        taps.push_back({from, to,
                        static_cast<float>(area.weights[static_cast<std::size_t>(tap)]) /
                            static_cast<float>(source_size)});
      }
    }
  } else {
    // Bilinear: the centre of output sample o lies at source (o + 0.5) s / n - 0.5.
    for (int to = 0; to < output_size; ++to) {
      double position = (to + 0.5) * source_size / output_size - 0.5;
      // Going from 2 samples to 4, output 0 lies at -0.25 and is held at 0, while output 1 at 0.25
      // takes 0.75 of sample 0 and 0.25 of sample 1.
      position = std::clamp(position, 0.0, static_cast<double>(source_size - 1));
      const int left = static_cast<int>(position);
      const auto fraction = static_cast<float>(position - left);
      if (left + 1 < source_size && fraction > 0.0F) {
        taps.push_back({left, to, 1.0F - fraction});
        taps.push_back({left + 1, to, fraction});
      } else {
        taps.push_back({left, to, 1.0F});
      }
    }
  }
  // Bilinear taps go back from left + 1 to left between outputs, hence the sort; being stable, it
  // keeps outputs ascending within a source sample.
  std::stable_sort(taps.begin(), taps.end(),
                   [](const Tap& a, const Tap& b) { return a.from < b.from; });
  return taps;
}

}  // namespace gav
