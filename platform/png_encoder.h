// Grey PNG files made from rows of pixels. A back end that must send a PNG
// (the terminal's kitty frames) is handed an encoder by the wiring, so the
// one PNG writer (platform/png/, libpng) serves it and gavtool alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace gav {

struct GreyRows {
  int width = 0;
  int height = 0;
  int bit_depth = 8;  // 1: packed bits, the leftmost pixel in bit 7; 8: a byte a pixel
  const std::uint8_t* rows = nullptr;  // row y starts at rows + y * row_bytes
  std::size_t row_bytes = 0;
};

// The PNG file, or an empty string when it cannot be made.
using PngEncoder = std::function<std::string(const GreyRows& image)>;

}  // namespace gav
