// An 8-bit grey image: what a printed page or an exported view is drawn into.
#pragma once

#include <cstdint>
#include <vector>

namespace gav::paper {

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, 0 black to 255 white
};

}  // namespace gav::paper
