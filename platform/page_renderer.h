// Draws the page an 8-pin ESC/P printer prints for a stream, so a printer
// that does not speak ESC/P can be given the same page as an image.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace gav {

// The resolutions a page may be drawn at, in dots an inch.
inline constexpr int kPageMinDpi = 18;
inline constexpr int kPageMaxDpi = 600;

// 8.5 x 11 inch sheets, one under the other, 0 black to 255 white; the top
// of form is each sheet's first row, the head's left margin 1/4 inch in.
struct RenderedPage {
  int dpi = 0;
  int width = 0;         // pixels across a sheet
  int sheet_height = 0;  // pixels down a sheet
  int sheets = 0;
  std::vector<std::uint8_t> pixels;  // row by row, width x sheet_height x sheets
};

// Called with the whole stream of a hard copy and a resolution within
// kPageMinDpi to kPageMaxDpi.
using PageRenderer = std::function<RenderedPage(std::span<const std::uint8_t> stream, int dpi)>;

}  // namespace gav
