// import's second half, whatever decoded the image: the grey rows scaled
// onto the chosen area (ImportGrid, a GreyRowSink) and the scaled greys put
// on the grades (GradationOf). It reads no file and decodes no format.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "picture/picture.h"
#include "tools/gavtool/image_codec.h"
#include "tools/gavtool/import_picture.h"
#include "view/axis_taps.h"

namespace gav::tool {

// Scales the streamed rows into a grid of output_width x output_height,
// placed at left, top in the area.
class ImportGrid : public GreyRowSink {
 public:
  explicit ImportGrid(const ImportOptions& options) : options_(options) {}

  void Begin(int width, int height) override;
  void Row(std::span<const float> grey) override;
  // Every input row of the run adds the same scaled row, so each output row
  // takes it once, times the summed weight of the run's rows that reach it.
  void UniformRows(int count, std::span<const float> grey) override;

  int output_width = 0;
  int output_height = 0;
  int left = 0;
  int top = 0;
  std::vector<float> grid;

 private:
  const ImportOptions& options_;
  std::vector<Tap> across_;
  std::vector<Tap> down_;
  std::vector<float> scaled_row_;
  std::size_t next_tap_ = 0;
  int row_ = 0;
};

// The area's size: a decoder that shrinks while it decodes keeps at least
// this; and the background's grey under transparent parts.
DecodeOptions DecodingFor(const ImportOptions& options);

// The scaled grid on the grades, dithered or not, inside the background.
Picture GradationOf(ImportGrid& grid, const ImportOptions& options);

}  // namespace gav::tool
