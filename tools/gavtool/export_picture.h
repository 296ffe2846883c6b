// export: a picture, or the page gav would show of it, as a grey image.
//
// The picture itself is 256 x 256 with grade g as grey 255 g / 7, so that
// import gives back the same picture. A view is the 720 x 348 page drawn by
// the viewer's own renderers, a lit dot white and a dark one black, either
// with square dots or stretched to the monitor's 4:3 shape (720 x 540: each
// row shows the scan line under its centre, the rule of every 4:3 view, so
// the image is what the window shows at that size).
#pragma once

#include <cstdint>

#include "picture/picture.h"
#include "platform/pc/page.h"
#include "tools/gavtool/image_codec.h"
#include "view/screen_fit.h"

namespace gav::tool {

enum class ExportView { kPicture, kFull, kWindow };
enum class DotShape { kMonitor, kSquare };

struct ExportOptions {
  ExportView view = ExportView::kPicture;
  int window_x = 0;  // 0 to kWindowViewOrigins.last_x, the window view's origin column
  int window_y = 0;  // 0 to kWindowViewOrigins.last_y, its origin row
  DotShape dots = DotShape::kMonitor;
};

inline constexpr int kMonitorHeight = kScreenHeightAtPageWidth;

GreyImage PictureImage(const Picture& picture);
GreyImage PageImage(const HerculesPage& page, DotShape dots);
GreyImage ExportImage(const Picture& picture, const ExportOptions& options);

}  // namespace gav::tool
