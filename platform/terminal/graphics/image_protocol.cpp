#include "platform/terminal/graphics/image_protocol.h"

namespace gav {

std::string ImageProtocol::Frame(const HerculesPage& page, const TerminalSize& size,
                                 CellSize cell) {
  const Placement place = PlaceImage(size.columns, size.rows, cell, SpareRows());
  if (place.pixel_width == 0) return {};
  return CursorTo(place.row, place.column) +
         (ShrinksPage(place.pixel_width, place.pixel_height)
              ? Encode(
                    AveragePage(page, place.pixel_width, place.pixel_height, Growing::kWholeDots))
              : Encode(ScalePage(page, place.pixel_width, place.pixel_height)));
}

}  // namespace gav
