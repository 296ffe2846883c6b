// The one PNG writer (libpng): grey images, 1 or 8 bits a pixel.
//
// Two ways to spend the time: kitty frames take libpng's default filters at
// level 6; gavtool's pages and pictures, flat areas of few values, take the
// up filter at level 3, which does nearly as well at a fraction of the time.
#pragma once

#include <string>

#include "platform/png_encoder.h"

namespace gav {

enum class PngCompression { kDefault, kFlatAreas };

struct PngResult {
  std::string file;   // empty on failure
  std::string error;  // libpng's message on failure
};

PngResult WriteGreyPng(const GreyRows& image, PngCompression compression);

// WriteGreyPng with kDefault, as a PngEncoder.
PngEncoder DefaultPngEncoder();

}  // namespace gav
