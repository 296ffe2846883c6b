/*
 * Shifts each rendered sheet down and right so that its first rows and columns clear the margins.
 * MarginPixels turns a margin into whole pixels, and PlaceInPrintableArea uses the results as row
 * and column offsets.
 */
#include "platform/cups/page_placement.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace gav {

namespace {
constexpr long long kHundredthsMmAnInch = 2540;
constexpr std::uint8_t kWhite = 255;
}  // namespace

int MarginPixels(int hundredths, int dpi) {
  if (hundredths <= 0) return 0;
  // Adding 2539 before dividing rounds up: 423 at 300 dpi is 49.96 pixels and gives 50.
  return static_cast<int>((static_cast<long long>(hundredths) * dpi + kHundredthsMmAnInch - 1) /
                          kHundredthsMmAnInch);
}

void PlaceInPrintableArea(RenderedPage& page, const SheetMargins& margins) {
  // Capped at the sheet's size, so an oversized margin yields a white sheet, not an out-of-range
  // copy.
  const int down = std::min(MarginPixels(margins.top, page.dpi), page.sheet_height);
  const int right = std::min(MarginPixels(margins.left - kHeadLeftMargin, page.dpi), page.width);
  if (down == 0 && right == 0) return;
  const auto width = static_cast<std::size_t>(page.width);
  std::vector<std::uint8_t> placed(page.pixels.size(), kWhite);
  for (int sheet = 0; sheet < page.sheets; ++sheet) {
    const std::size_t first_row = static_cast<std::size_t>(sheet) * page.sheet_height;
    for (int y = down; y < page.sheet_height; ++y) {
      const auto from =
          page.pixels.begin() + static_cast<std::ptrdiff_t>((first_row + y - down) * width);
      const auto to = placed.begin() + static_cast<std::ptrdiff_t>((first_row + y) * width);
      // Copying width minus right pixels keeps a row from spilling into the next.
      std::copy(from, from + static_cast<std::ptrdiff_t>(width) - right, to + right);
    }
  }
  page.pixels = std::move(placed);
}

}  // namespace gav
