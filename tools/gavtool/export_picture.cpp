/*
 * Makes a grey image of a picture, either straight from its grades or by drawing the viewer's page
 * and turning that page's dots into pixels.
 */
#include "tools/gavtool/export_picture.h"

#include "screen/show_full.h"
#include "screen/show_window.h"
#include "tools/gavtool/import_picture.h"
#include "view/dot_expansion.h"

namespace gav::tool {

GreyImage PictureImage(const Picture& picture) {
  GreyImage image{kPictureColumns, kPictureRows, {}};
  image.pixels.resize(static_cast<std::size_t>(kPictureColumns) * kPictureRows);
  for (int row = 0; row < kPictureRows; ++row)
    for (int column = 0; column < kPictureColumns; ++column)
      image.pixels[static_cast<std::size_t>(row) * kPictureColumns + column] =
          GreyOfGrade(Grade(picture, column, row));
  return image;
}

GreyImage PageImage(const HerculesPage& page, DotShape dots) {
  return DotForDotImage(page, dots == DotShape::kSquare ? kPageHeight : kMonitorHeight);
}

GreyImage ExportImage(const Picture& picture, const ExportOptions& options) {
  if (options.view == ExportView::kPicture) return PictureImage(picture);
  // Starts zeroed, so whatever a renderer leaves untouched is the same on every run.
  HerculesPage page{};
  if (options.view == ExportView::kFull) {
    ShowFull(page, picture, 0, 0);
  } else {
    // The casts keep the value as long as the origin lies in the range ExportOptions states, so
    // the caller must have checked it.
    ShowWindow(page, picture, static_cast<std::int16_t>(options.window_x),
               static_cast<std::int16_t>(options.window_y));
  }
  return PageImage(page, options.dots);
}

}  // namespace gav::tool
