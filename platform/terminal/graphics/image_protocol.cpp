/*
 * Turns a page into the bytes that draw it as one image. Frame places the image above the spare
 * rows, has FitWithin reduce the placement when the subclass reports a limit, then scales the page
 * to that size and puts a cursor move before the subclass's encoding.
 */
#include "platform/terminal/graphics/image_protocol.h"

#include <algorithm>

#include "platform/pc/page.h"

namespace gav {

Placement FitWithin(const Placement& place, CellSize largest, CellSize cell, int columns,
                    int usable_rows) {
  if (place.pixel_width <= largest.width && place.pixel_height <= largest.height) return place;
  if (largest.width <= 0 || largest.height <= 0 || cell.width <= 0 || cell.height <= 0)
    return Placement{};
  // Width is limited first, then height: a 1600 x 1200 place under a limit of 1000 x 600 becomes
  // 1000 x 750, then 800 x 600.
  long width = std::min<long>(place.pixel_width, largest.width);
  long height = width * kScreenAspectHeight / kScreenAspectWidth;
  if (height > largest.height) {
    height = largest.height;
    width = height * kScreenAspectWidth / kScreenAspectHeight;
  }
  if (width <= 0 || height <= 0) return Placement{};
  Placement fitted;
  fitted.pixel_width = static_cast<int>(width);
  fitted.pixel_height = static_cast<int>(height);
  // Rounded up, so a partly covered cell counts: 800 pixels at 9 a cell take 89 columns.
  fitted.columns = static_cast<int>((width + cell.width - 1) / cell.width);
  fitted.rows = static_cast<int>((height + cell.height - 1) / cell.height);
  fitted.column = 1 + (columns - fitted.columns) / 2;
  fitted.row = 1 + (usable_rows - fitted.rows) / 2;
  return fitted;
}

std::string ImageProtocol::Frame(const HerculesPage& page, const TerminalSize& size,
                                 CellSize cell) {
  Placement place = PlaceImage(size.columns, size.rows, cell, SpareRows());
  if (const std::optional<CellSize> largest = LargestImage())
    place = FitWithin(place, *largest, cell, size.columns, size.rows - SpareRows());
  if (place.pixel_width == 0) return {};
  return CursorTo(place.row, place.column) +
         (ShrinksPage(place.pixel_width, place.pixel_height)
              ? Encode(
                    AveragePage(page, place.pixel_width, place.pixel_height, Growing::kWholeDots))
              : Encode(ScalePage(page, place.pixel_width, place.pixel_height)));
}

}  // namespace gav
