/*
 * Scales streamed grey rows into a float grid and puts that grid on the eight grades. Begin fixes
 * the output size and place and builds the taps, the weighted links from input to output
 * positions. Row and UniformRows then add each input row's share to the grid, so no input row is
 * kept. GradationOf comes after the last row, and dithering changes the grid as it goes, so it
 * should run once for an image.
 */
#include "tools/gavtool/import_grid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "view/axis_taps.h"

namespace gav::tool {

void ImportGrid::Begin(int width, int height) {
  // A whole picture's size is a picture's own pixels whatever the area.
  const ImportArea area =
      width == kPictureColumns && height == kPictureRows ? ImportArea::kPicture : options_.area;
  const int area_width = area == ImportArea::kPicture ? kPictureColumns : kShownArea.columns;
  const int area_height = area == ImportArea::kPicture ? kPictureRows : kShownArea.rows;
  output_width = area_width;
  output_height = area_height;
  // An image of the area's own size is a picture's pixels (an exported
  // picture): copied as they are, so export then import is the identity.
  const bool own_size = width == area_width && height == area_height;
  if (options_.aspect == Aspect::kKeep && !own_size) {
    const double image_shape = static_cast<double>(width) / height;
    const double area_shape = area_width * kPixelAspect / area_height;
    // The wider shape keeps the full width, the other the full height. In the 240 x 232 area, 1000
    // x 500 has shape 2 against 4/3, so its height is 309.33 / 2, rounded to 155. The clamp keeps
    // a very thin image at least one pixel across.
    if (image_shape > area_shape) {
      output_height = std::clamp(
          static_cast<int>(std::lround(area_width * kPixelAspect / image_shape)), 1, area_height);
    } else {
      output_width = std::clamp(
          static_cast<int>(std::lround(area_height * image_shape / kPixelAspect)), 1, area_width);
    }
  }
  // An odd remainder leaves the extra pixel at the right or bottom: 232 - 155 = 77 gives 38 rows
  // above and 39 below.
  left = (area_width - output_width) / 2;
  top = (area_height - output_height) / 2;
  across_ = AxisTaps(width, output_width);
  down_ = AxisTaps(height, output_height);
  grid.assign(static_cast<std::size_t>(output_width) * output_height, 0.0F);
  scaled_row_.assign(static_cast<std::size_t>(output_width), 0.0F);
  next_tap_ = 0;
  row_ = 0;
}

void ImportGrid::Row(std::span<const float> grey) {
  std::fill(scaled_row_.begin(), scaled_row_.end(), 0.0F);
  for (const Tap& tap : across_) scaled_row_[tap.to] += tap.weight * grey[tap.from];
  // Relies on down_ being ordered by from, since next_tap_ only moves forward. One input row may
  // feed several output rows, and several may add to the same one.
  while (next_tap_ < down_.size() && down_[next_tap_].from == row_) {
    const Tap& tap = down_[next_tap_++];
    float* out = &grid[static_cast<std::size_t>(tap.to) * output_width];
    for (int x = 0; x < output_width; ++x) out[x] += tap.weight * scaled_row_[x];
  }
  ++row_;
}

void ImportGrid::UniformRows(int count, std::span<const float> grey) {
  std::fill(scaled_row_.begin(), scaled_row_.end(), 0.0F);
  for (const Tap& tap : across_) scaled_row_[tap.to] += tap.weight * grey[tap.from];
  const int end = row_ + count;
  int target = -1;
  float weight = 0.0F;
  const auto flush = [&] {
    // No target has been gathered yet, as on the first tap or in a run without taps.
    if (target < 0) return;
    float* out = &grid[static_cast<std::size_t>(target) * output_width];
    for (int x = 0; x < output_width; ++x) out[x] += weight * scaled_row_[x];
  };
  while (next_tap_ < down_.size() && down_[next_tap_].from < end) {
    const Tap& tap = down_[next_tap_++];
    // A target that comes up again later is still right, because flush adds to the grid. Four taps
    // of 0.25 to one row become a single pass with weight 1.
    if (tap.to != target) {
      flush();
      target = tap.to;
      weight = 0.0F;
    }
    weight += tap.weight;
  }
  flush();
  // Lets a Row after the run find its own taps.
  row_ = end;
}

// The area's size: a decoder that shrinks while it decodes keeps at least this.
DecodeOptions DecodingFor(const ImportOptions& options) {
  DecodeOptions decoding;
  // Clamped as in GradationOf, so transparent parts get the same grade as the surround.
  decoding.background = GreyOfGrade(std::clamp(options.background, 0, 7));
  decoding.least_width =
      options.area == ImportArea::kPicture ? kPictureColumns : kShownArea.columns;
  decoding.least_height = options.area == ImportArea::kPicture ? kPictureRows : kShownArea.rows;
  return decoding;
}

int GradeOfGrey(float grey) {
  // Rounds to nearest: 109 gives 2.99 + 0.5, floored to 3. The clamp matters because diffused
  // error can push a grey outside 0..255.
  const int grade = static_cast<int>(std::floor(grey * 7.0F / 255.0F + 0.5F));
  return std::clamp(grade, 0, 7);
}

std::uint8_t GreyOfGrade(int grade) {
  // Adding 3 before dividing by 7 rounds to nearest: grade 2 gives 513 / 7 = 73.
  return static_cast<std::uint8_t>((255 * grade + 3) / 7);
}

namespace {

// Whether every grey is a grade's own grey: such an image (an exported
// picture) has no error to diffuse and is put on the grades as it is.
bool OnTheGrades(const std::vector<float>& grid) {
  return std::all_of(grid.begin(), grid.end(), [](float grey) {
    return grey == static_cast<float>(GreyOfGrade(GradeOfGrey(grey)));
  });
}

}  // namespace

// The scaled grid on the grades, dithered or not, inside the background.
Picture GradationOf(ImportGrid& resampler, const ImportOptions& options) {
  Picture picture;
  const int background = std::clamp(options.background, 0, 7);
  // A byte holds two pixels, so the grade fills both nibbles: 7 gives 0x77.
  picture.fill(static_cast<std::uint8_t>(background << 4 | background));
  const int width = resampler.output_width;
  const int height = resampler.output_height;
  std::vector<float>& grid = resampler.grid;
  const bool diffuse = options.dither == Dither::kFloydSteinberg && !OnTheGrades(grid);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float grey = grid[static_cast<std::size_t>(y) * width + x];
      const int grade = GradeOfGrey(grey);
      SetGrade(picture, resampler.left + x, resampler.top + y, grade);
      if (!diffuse) continue;
      // Measured from the exact 255 g / 7, not the rounded grey: 100 goes to grade 3 (109.29), an
      // error of -9.29, and the right neighbour takes 7/16 of it, -4.06.
      const float error = grey - static_cast<float>(grade) * 255.0F / 7.0F;
      const auto spread = [&](int dx, int dy, float share) {
        const int nx = x + dx;
        const int ny = y + dy;
        // Shares falling outside the image are dropped. ny needs no lower check, as dy is 0 or 1.
        if (nx < 0 || nx >= width || ny >= height) return;
        grid[static_cast<std::size_t>(ny) * width + nx] += error * share;
      };
      spread(1, 0, 7.0F / 16.0F);
      spread(-1, 1, 3.0F / 16.0F);
      spread(0, 1, 5.0F / 16.0F);
      spread(1, 1, 1.0F / 16.0F);
    }
  }
  return picture;
}

}  // namespace gav::tool
