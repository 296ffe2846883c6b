// A decoded image turned the way its file says it is to be seen (the Exif
// and TIFF Orientation values 1 to 8), before it is scaled.
//
// Orientation 1 passes the rows straight on. Any other holds the image
// whole (a sink that turns needs every row before its first), then hands
// the rows on as seen: 2 mirrored left to right, 3 turned half round, 4
// mirrored top to bottom, 5 transposed, 6 turned a quarter clockwise, 7
// transverse, 8 turned a quarter anticlockwise. It reads no file.
#pragma once

#include <span>
#include <vector>

#include "tools/gavtool/image_codec.h"

namespace gav::tool {

// Whether an orientation swaps the image's width and height (5 to 8).
bool SwapsSides(int orientation);

class OrientedRows : public GreyRowSink {
 public:
  // orientation 1 to 8; any other value is taken as 1.
  OrientedRows(GreyRowSink& seen, int orientation);

  void Begin(int width, int height) override;
  void Row(std::span<const float> grey) override;
  // Hands the held image on; nothing for orientation 1, whose rows went on at once.
  void Finish();

 private:
  GreyRowSink& seen_;
  int orientation_;
  int width_ = 0;
  int height_ = 0;
  std::vector<float> stored_;
};

}  // namespace gav::tool
