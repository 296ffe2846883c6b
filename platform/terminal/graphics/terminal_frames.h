// The page as terminal output: where it goes, and the bytes that draw it.
//
// The page is scaled to the screen at the screen's 4:3 shape (the 720 x 348
// page fills a 4:3 screen), by nearest neighbour so dots stay sharp. Three encodings, all of a
// one-bit bitmap whose rows are packed bits, the leftmost dot in bit 7 and a set bit a lit (white)
// dot, as in the page:
//
//   sixel    libsixel, its PAL1 pixel format taking the rows as they are; two
//            colours, black 0 and white 1, square pixels declared by the
//            raster attributes "1;1; its size-optimising policy, which for two
//            colours is also its fastest
//   kitty    a one-bit grey PNG (libpng), base64 in chunks of 4096, with an
//            image id, no replies asked for, the cursor left where it was
//   symbols  libchafa's half blocks (the Linux console has them), white on
//            black, one string a screen row
//
// Nothing here writes to a terminal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"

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
// dot under its centre).
Bitmap ScalePage(const HerculesPage& page, int width, int height);

// libsixel's encoder, kept from frame to frame.
class SixelEncoder {
 public:
  SixelEncoder();
  ~SixelEncoder();
  SixelEncoder(const SixelEncoder&) = delete;
  SixelEncoder& operator=(const SixelEncoder&) = delete;
  // The whole control string, DCS to ST.
  std::string Encode(const Bitmap& bitmap);

  struct Library;

 private:
  std::unique_ptr<Library> library_;
};

// The PNG file of the bitmap (one-bit grey).
std::string EncodePng(const Bitmap& bitmap);

// The kitty graphics commands that put the bitmap at the cursor as image `id`,
// replacing an earlier image of that id.
std::string EncodeKitty(const Bitmap& bitmap, int id);

// Deletes image `id` and its data.
std::string DeleteKittyImage(int id);

// The page drawn with half blocks on columns x rows cells: one string a row,
// each with its colours set and reset, no line ends.
class SymbolEncoder {
 public:
  SymbolEncoder();
  ~SymbolEncoder();
  SymbolEncoder(const SymbolEncoder&) = delete;
  SymbolEncoder& operator=(const SymbolEncoder&) = delete;
  std::vector<std::string> Encode(const HerculesPage& page, int columns, int rows);

 private:
  struct Library;
  std::unique_ptr<Library> library_;
};

}  // namespace gav
