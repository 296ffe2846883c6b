#include "tools/gavtool/axis_taps.h"

#include <algorithm>

namespace gav::tool {

std::vector<Tap> AxisTaps(int source_size, int output_size) {
  std::vector<Tap> taps;
  if (source_size == output_size) {
    for (int i = 0; i < source_size; ++i) taps.push_back({i, i, 1.0F});
    return taps;
  }
  if (source_size > output_size) {
    // Area filter: output cell o covers source [o s / n, (o + 1) s / n).
    // Exact integer edges, in units of 1/output_size of a source sample.
    const long long n = output_size;
    for (int from = 0; from < source_size; ++from) {
      const long long start = from * n;
      const long long end = start + n;
      const int first = static_cast<int>(start / source_size);
      const int last = static_cast<int>((end - 1) / source_size);
      for (int to = first; to <= last; ++to) {
        const long long cell_start = static_cast<long long>(to) * source_size;
        const long long cell_end = cell_start + source_size;
        const long long overlap = std::min(end, cell_end) - std::max(start, cell_start);
        if (overlap > 0)
          taps.push_back({from, to, static_cast<float>(overlap) / static_cast<float>(source_size)});
      }
    }
    return taps;
  }
  // Bilinear: the centre of output sample o lies at source (o + 0.5) s / n - 0.5.
  for (int to = 0; to < output_size; ++to) {
    double position = (to + 0.5) * source_size / output_size - 0.5;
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
  std::stable_sort(taps.begin(), taps.end(),
                   [](const Tap& a, const Tap& b) { return a.from < b.from; });
  return taps;
}

}  // namespace gav::tool
