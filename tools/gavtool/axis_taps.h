// Resampling one axis of an image: how the source samples feed the output.
//
// An area (box) filter where the axis shrinks, bilinear interpolation where
// it grows, and an untouched copy where the sizes match. Each entry adds
// weight times source sample `from` into output sample `to`; the entries are
// ordered by source sample, so rows can be streamed through them, and the
// weights of each output sample add up to one.
#pragma once

#include <vector>

namespace gav::tool {

struct Tap {
  int from;
  int to;
  float weight;
};

std::vector<Tap> AxisTaps(int source_size, int output_size);

}  // namespace gav::tool
