// Resampling one axis of any grey image: how the source samples feed the
// output, in floating point, for images that are not the page (gavtool's
// imports) and for the page where it grows past a pixel a dot (thumbnails).
//
// The area average where the axis shrinks (the weights of MakeAxisWeights,
// area_average.h, over the source's length), bilinear interpolation where it
// grows, and an untouched copy where the sizes match. Each entry adds weight
// times source sample `from` into output sample `to`; the entries are
// ordered by source sample, so rows can be streamed through them, and the
// weights of each output sample add up to one.
#pragma once

#include <vector>

namespace gav {

struct Tap {
  int from;
  int to;
  float weight;
};

std::vector<Tap> AxisTaps(int source_size, int output_size);

}  // namespace gav
