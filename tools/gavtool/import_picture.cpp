/*
 * Makes a picture in one pass: the decoder streams grey rows into an ImportGrid, and once it
 * returns GradationOf puts the finished grid on the grades.
 */
#include "tools/gavtool/import_picture.h"

#include "tools/gavtool/image_codec.h"
#include "tools/gavtool/import_grid.h"

namespace gav::tool {

Picture ImportPicture(std::span<const std::uint8_t> image, const ImportOptions& options) {
  ImportGrid grid(options);
  DecodeImage(image, grid, DecodingFor(options));
  return GradationOf(grid, options);
}

Picture ImportPicture(ByteSource& image, const ImportOptions& options) {
  ImportGrid grid(options);
  DecodeImage(image, grid, DecodingFor(options));
  return GradationOf(grid, options);
}

}  // namespace gav::tool
