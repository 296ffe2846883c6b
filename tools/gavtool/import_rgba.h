// import of an image another program has already decoded: 8-bit RGBA rows,
// top first, not premultiplied (what a browser's canvas gives). A pixel of
// three equal channels is the grey gavtool takes of a grey image, any other
// the luma it takes of a colour pixel; an opaque pixel as it is, a
// transparent one laid over the background. The rest is import's own, so
// the picture is the one `gavtool import` makes of a grey or RGB image of
// these pixels, and an exported picture comes back as it was. It decodes no
// format.
#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"
#include "tools/gavtool/import_picture.h"

namespace gav::tool {

inline constexpr int kRgbaChannels = 4;

// Whether an image of this size is one ImportRgba takes: not empty, and no
// more pixels than gavtool decodes at once.
bool ImportableSize(long long width, long long height);

// rgba holds width x height pixels; throws ToolError when the size is empty,
// or larger than gavtool decodes at once, or rgba is shorter than it says.
Picture ImportRgba(std::span<const std::uint8_t> rgba, int width, int height,
                   const ImportOptions& options);

}  // namespace gav::tool
