// A protocol that draws the page as one image at the cursor (sixel, kitty).
//
// The image fills the largest centred 4:3 area of the screen above the rows
// the protocol leaves free (PlaceImage), no larger than the largest image
// the terminal draws where the protocol knows one: a terminal draws nothing
// of an image beyond its limit, so the image is made smaller instead. Where
// no axis shrinks it is the page's dots as a bitmap (ScalePage); where one
// does, the page averaged in greys (AveragePage, each growing axis by whole
// dots). A protocol says only how many rows it leaves free, its terminal's
// limit and how it encodes each kind of image.
#pragma once

#include <optional>
#include <string>

#include "platform/terminal/graphics/terminal_protocol.h"

namespace gav {

class ImageProtocol : public TerminalProtocol {
 public:
  std::string Frame(const HerculesPage& page, const TerminalSize& size, CellSize cell) final;

  // The bottom rows of the screen the image leaves free.
  virtual int SpareRows() const = 0;
  // The largest image, in pixels, the terminal draws; nullopt when it has no
  // known limit.
  virtual std::optional<CellSize> LargestImage() const = 0;
  // The bytes that put the image at the cursor.
  virtual std::string Encode(const Bitmap& bitmap) = 0;
  virtual std::string Encode(const GreyImage& image) = 0;
};

// The placement made no larger than `largest` (4:3 kept, centred again in
// the usable rows of a screen of columns x usable_rows cells).
Placement FitWithin(const Placement& place, CellSize largest, CellSize cell, int columns,
                    int usable_rows);

}  // namespace gav
