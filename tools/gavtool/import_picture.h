// import: an image of any format gavtool reads as a well-formed ".PIC" picture.
//
// The image is scaled to the chosen area, each axis on its own: an area
// (box) filter where the axis shrinks, bilinear interpolation where it
// grows, and an untouched copy where the size already matches. Grey values
// then go to the nearest grade, grade g standing for grey 255 g / 7, either
// with Floyd-Steinberg error diffusion (left to right, top to bottom; the
// default, so a smooth sky does not fall into bands) or pixel by pixel. An
// image whose greys are all grades' own greys is put on the grades as it
// is, dithered or not. Every nibble's fourth bit is clear.
//
// The area is by default the 240 x 232 pixels gav shows and prints, so
// nothing of the image is cut off; the whole 256 x 256 picture may be
// chosen instead. By default the image keeps its shape: it is fitted into the area as it
// will look on the monitor, where a picture pixel is 58/45 times as wide as
// it is high, and centred; the rest of the area and everything outside it
// take the background grade (white unless chosen), as do the image's
// transparent parts, laid over it. Filling stretches the image over the
// whole area. An image of exactly 256 x 256 is a whole picture's own pixels,
// as export writes them, and is taken pixel for pixel whatever the area; one
// of 240 x 232 is taken pixel for pixel into the shown area.
#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"
#include "platform/pc/page.h"
#include "tools/gavtool/byte_source.h"

namespace gav::tool {

enum class ImportArea {
  kPicture,  // all 256 x 256 pixels
  kShown,    // columns 0..239 and rows 0..231, the area the views and hard copies show
};

enum class Dither { kNone, kFloydSteinberg };
enum class Aspect { kStretch, kKeep };

inline constexpr int kWhiteGrade = 7;

struct ImportOptions {
  ImportArea area = ImportArea::kShown;
  Dither dither = Dither::kFloydSteinberg;
  Aspect aspect = Aspect::kKeep;
  int background = kWhiteGrade;  // grade 0..7
};

// The screen's shape of one picture pixel, width over height: three dots of
// 1/720 of the screen's 4 by one and a half lines of 1/348 of its 3 (58/45).
inline constexpr double kPixelAspect =
    (3.0 * kScreenAspectWidth * kPageHeight) / (1.5 * kScreenAspectHeight * kPageWidth);
static_assert(kPixelAspect == 58.0 / 45.0);

// The nearest grade to a grey value of 0..255.
int GradeOfGrey(float grey);
// Grade g as grey: 255 g / 7 rounded, 0 36 73 109 146 182 219 255.
std::uint8_t GreyOfGrade(int grade);

// Throws ToolError (without the file name) when the image cannot be read.
Picture ImportPicture(std::span<const std::uint8_t> image, const ImportOptions& options);
// The same, reading the image as it is decoded (netpbm from a pipe is never
// held whole).
Picture ImportPicture(ByteSource& image, const ImportOptions& options);

}  // namespace gav::tool
