// Images in and out of gavtool: PNG through libpng and the netpbm formats.
//
// Decoding streams the image row by row as grey, so an image far larger than
// memory would hold whole still imports. Grey is the Rec. 601 luma of the
// encoded (not linearised) values, Y' = 0.299 R' + 0.587 G' + 0.114 B', on a
// scale of 0 (black) to 255 (white); a grey input keeps its values as they
// are. Alpha is ignored. A PBM 1 bit is black.
//
// Recognised by content: PNG; netpbm P1 to P6 (plain and raw PBM, PGM, PPM,
// maxval 1 to 65535) and P7 (PAM with 1 to 4 channels). Encoding writes 8-bit
// grey only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "paper/grey_image.h"

namespace gav::tool {

// Receives a decoded image: Begin once, then Row once per row, top first.
class GreyRowSink {
 public:
  virtual ~GreyRowSink() = default;
  virtual void Begin(int width, int height) = 0;
  // width values from 0 to 255.
  virtual void Row(std::span<const float> grey) = 0;
};

// Each side of a decoded image is at most this long.
inline constexpr int kMaxImageSide = 1000000;

// Throws ToolError with the problem (not the file name) when the bytes are not
// a whole image of a known format.
void DecodeImage(std::span<const std::uint8_t> bytes, GreyRowSink& sink);

using paper::GreyImage;

enum class ImageFormat { kPng, kPgm };

std::vector<std::uint8_t> EncodeImage(const GreyImage& image, ImageFormat format);

}  // namespace gav::tool
