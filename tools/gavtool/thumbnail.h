// thumbnail: a small image of the full-screen view, as a file manager shows it.
//
// The 720 x 348 page gav draws for the picture is shown at the monitor's 4:3
// shape, `size` pixels wide and 3/4 of that high (rounded, at least 1): each
// pixel is the area average of the dots it covers, a lit dot white, so a
// shrunk page keeps its greys instead of dropping lines. Above 720 pixels
// wide the page grows by bilinear interpolation.
#pragma once

#include "picture/picture.h"
#include "tools/gavtool/image_codec.h"

namespace gav::tool {

inline constexpr int kDefaultThumbnailSize = 256;
inline constexpr int kMaxThumbnailSize = 4096;

// size from 1 to kMaxThumbnailSize: the longest side.
GreyImage ThumbnailImage(const Picture& picture, int size);

}  // namespace gav::tool
