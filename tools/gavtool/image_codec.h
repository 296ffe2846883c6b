// Images in and out of gavtool.
//
// Decoded, by content: PNG (libpng), JPEG (libjpeg-turbo's TurboJPEG), GIF
// (giflib, the first frame), TIFF (libtiff, the first page), WebP (libwebp,
// a still image), BMP (read here: uncompressed, RLE4/RLE8 and bit fields)
// and netpbm P1 to P7 (plain and raw PBM, PGM, PPM, maxval 1 to 65535, and
// PAM with 1 to 4 channels, read here). Encoding writes 8-bit grey PNG or
// PGM, or one-bit PBM.
//
// Grey is the Rec. 601 luma of the encoded (not linearised) values, Y' =
// 0.299 R' + 0.587 G' + 0.114 B', on a scale of 0 (black) to 255 (white); a
// grey input keeps its values as they are (JPEG's own Y is that luma). Where
// an image is transparent, its grey is laid over the background grey by its
// alpha. A PBM 1 bit is black. A JPEG's Exif Orientation and a TIFF's
// Orientation tag are followed: the rows reach the sink as the image is seen.
//
// Rows reach the sink one at a time, top first. PNG and netpbm are decoded
// row by row as they are read, so an image far larger than memory would
// hold still imports. The other formats' libraries decode the whole
// (possibly shrunk) image, and TIFF a band of whole strips or tiles at a
// time. A stream is read only as far as the image goes, but for TIFF and
// WebP, which are read whole: PNG, netpbm and GIF as their decoders ask,
// JPEG marker by marker to its end of image, BMP as far as its header says.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tools/gavtool/byte_source.h"
#include "view/grey_image.h"

namespace gav::tool {

// Receives a decoded image: Begin once, then Row once per row, top first.
class GreyRowSink {
 public:
  virtual ~GreyRowSink() = default;
  virtual void Begin(int width, int height) = 0;
  // width values from 0 to 255.
  virtual void Row(std::span<const float> grey) = 0;
  // `count` rows of one grey (what a run-length image leaves unpainted); a
  // sink may take them at once instead of row by row.
  virtual void UniformRows(int count, std::span<const float> row) {
    for (int index = 0; index < count; ++index) Row(row);
  }
};

struct DecodeOptions {
  float background = 255;  // the grey under transparent parts
  // A decoder that can shrink while it decodes (JPEG's 1/2, 1/4 and 1/8,
  // WebP's scaler) may hand over a smaller image, never one narrower or
  // lower than this.
  int least_width = 1;
  int least_height = 1;
};

// Each side of a decoded image is at most this long.
inline constexpr int kMaxImageSide = 1000000;

// No image has more pixels than this, in any format. Each decoder checks it,
// and the limit below, from the sizes in the header, before it decodes a
// pixel: a small file that claims a huge image is refused at once.
inline constexpr long long kMaxImagePixels = 1LL << 28;

// What a decoder holds whole (a GIF frame, a WebP or JPEG as decoded, a BMP's
// pixel data, an interlaced PNG, one strip or tile of a TIFF) has at most
// this many pixels: 256 MiB of RGBA.
inline constexpr long long kMaxWholePixels = 1LL << 26;

// Throws ToolError with the problem (not the file name) when the bytes are not
// a whole image of a known format; a format gavtool knows but does not read
// is named ("a JPEG 2000 file ...").
void DecodeImage(std::span<const std::uint8_t> bytes, GreyRowSink& sink,
                 const DecodeOptions& options = {});

// The same for a stream, read as far as the image goes (TIFF and WebP whole).
void DecodeImage(ByteSource& source, GreyRowSink& sink, const DecodeOptions& options = {});

// The names of the formats DecodeImage reads, each once, in the order it
// tries them: "PNG", "JPEG", ... "netpbm (PBM, PGM, PPM, PAM)", a family's
// kinds in brackets.
std::vector<std::string_view> ReadFormatNames();

enum class ImageFormat { kPng, kPgm, kPbm };

// A PBM holds black and white only: an image with grey in it throws ToolError.
std::vector<std::uint8_t> EncodeImage(const GreyImage& image, ImageFormat format);

}  // namespace gav::tool
