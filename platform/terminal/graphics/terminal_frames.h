// The page as terminal output: where it goes, and the bytes that draw it.
//
// The page is drawn at the screen's 4:3 shape (view/screen_fit.h), through
// view/: a frame with no shrunk axis is the page's one-bit bitmap
// (view/page_bitmap.h), each dot shown exactly; a frame with a shrunk axis
// is the page's area average in greys (view/area_average.h), so no dot is
// dropped and dot patterns cannot beat into moire.
//
//   sixel    libsixel, square pixels declared by the raster attributes
//            "1;1; under its size-optimising policy. A bitmap goes as its
//            PAL1 format taking the rows as they are, two colours (black 0,
//            white 1); a grey image as PAL8 over kSixelGreys grey levels
//   kitty    a PNG (made by the encoder the wiring hands over: one-bit grey for a bitmap, 8-bit
//   grey for a grey
//            image), base64 in chunks of 4096, with an image id, no replies
//            asked for, the cursor left where it was
//   symbols  libchafa's choice of symbol and colours for each cell from the
//            page's greys (symbol_frames.h)
//
// Nothing here writes to a terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/png_encoder.h"
#include "view/area_average.h"
#include "view/grey_image.h"
#include "view/page_bitmap.h"

namespace gav {

struct CellSize {
  int width = 0;
  int height = 0;
};

// Most terminal fonts are about this size; used when the terminal tells none.
inline constexpr CellSize kFallbackCellSize{10, 20};

// Where an image goes: its top-left cell (1-based, as cursor moves count) and
// its size in pixels and in cells.
struct Placement {
  int column = 1;
  int row = 1;
  int pixel_width = 0;
  int pixel_height = 0;
  int columns = 0;
  int rows = 0;
};

// Frames are never wider than this (a 4K screen's height, 4:3), whatever size
// the terminal claims.
inline constexpr int kLargestImageWidth = 2880;
// Nor are symbol canvases larger than this many cells.
inline constexpr int kLargestSymbolColumns = 400;
inline constexpr int kLargestSymbolRows = 200;

// The largest 4:3 image on a screen of columns x rows cells of `cell` pixels,
// centred, at most kLargestImageWidth wide; `spare_rows` bottom rows stay free (a sixel moves the
// cursor below itself, and on the last row that would scroll). Zero-sized when nothing fits.
Placement PlaceImage(int columns, int rows, CellSize cell, int spare_rows);

// The grey levels of a sixel frame in greys: level i is i / (kSixelGreys - 1).
inline constexpr int kSixelGreys = 16;

// libsixel's encoder, kept from frame to frame.
class SixelEncoder {
 public:
  SixelEncoder();
  ~SixelEncoder();
  SixelEncoder(const SixelEncoder&) = delete;
  SixelEncoder& operator=(const SixelEncoder&) = delete;
  // The whole control string, DCS to ST.
  std::string Encode(const Bitmap& bitmap);
  std::string Encode(const GreyImage& image);

  struct Library;

 private:
  std::unique_ptr<Library> library_;
};

// The PNG file of the bitmap (one-bit grey) or of the grey image (8-bit grey).
std::string EncodePng(const Bitmap& bitmap, const PngEncoder& png);
std::string EncodePng(const GreyImage& image, const PngEncoder& png);

// The kitty graphics commands that put the image at the cursor as image `id`,
// replacing an earlier image of that id.
std::string EncodeKitty(const Bitmap& bitmap, int id, const PngEncoder& png);
std::string EncodeKitty(const GreyImage& image, int id, const PngEncoder& png);

// Deletes image `id` and its data.
std::string DeleteKittyImage(int id);

}  // namespace gav
