// The page as terminal output: where it goes, and the bytes that draw it.
//
// The page is scaled to the screen at the screen's 4:3 shape (the
// 720 x 348 page fills a 4:3 screen), axis by axis. Where an axis has a
// pixel a dot or more, its dots are shown exactly (each dot a whole number
// of pixels, the nearest one, no dot dropped); where it must shrink, each
// pixel is the area average of the dots it covers. A frame with no shrunk
// axis is a one-bit bitmap whose rows are packed bits, the leftmost dot in
// bit 7 and a set bit a lit (white) dot, as in the page; a frame with a
// shrunk axis is a grey image, a pixel's grey the share of its dots that are
// lit (linear), so no dot is dropped and dot patterns cannot beat into moire.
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

struct Bitmap {
  int width = 0;
  int height = 0;
  int row_bytes = 0;  // (width + 7) / 8
  std::vector<std::uint8_t> bits;
  bool Lit(int x, int y) const {
    return (bits[static_cast<std::size_t>(y * row_bytes + x / 8)] >> (7 - x % 8)) & 1;
  }
};

// The page scaled to width x height by nearest neighbour (each pixel takes the
// dot under its centre): the dots exactly where both axes have a pixel a dot
// or more.
Bitmap ScalePage(const HerculesPage& page, int width, int height);

// True when a frame of width x height pixels has fewer pixels than dots
// along an axis, so that axis is averaged and the frame goes in greys.
bool ShrinksPage(int width, int height);

// 0 black .. 255 all dots lit, row by row.
struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> grey;
  std::uint8_t At(int x, int y) const { return grey[static_cast<std::size_t>(y * width + x)]; }
};

// How an axis with a pixel a dot or more is filled.
enum class Growing {
  kWholeDots,  // each pixel the dot under its centre, as ScalePage
  kAreaShare,  // each pixel the share of lit dots in its area, as when shrinking
};

// The page at width x height, each axis that shrinks averaged over the dots
// each pixel covers, each axis that does not filled as `growing` says.
GreyImage AveragePage(const HerculesPage& page, int width, int height, Growing growing);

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
