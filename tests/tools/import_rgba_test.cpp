// The import of pixels a browser has decoded: RGBA rows give the picture
// that gavtool import makes of an RGB PNG of the same pixels, transparency
// lies over the white background, and an image too large to hold is refused.
#include "tools/gavtool/import_rgba.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/tools/png_maker.h"
#include "tools/gavtool/import_picture.h"
#include "tools/gavtool/tool_files.h"

namespace gav::testing {
namespace {

// Each parameterized case draws one picture from a colour function twice, once as raw RGBA bytes
// and once as an encoded PNG, and expects both import paths to agree under default options. That
// comparison shows agreement only, so the separate tests below pin absolute results: exact grades
// for known greys, white for clear pixels, and refusals for bad sizes.
struct Rgb {
  std::uint8_t red, green, blue;
};

struct RgbaCase {
  // Becomes the test's name suffix, so it must be unique and made of letters and digits.
  std::string name;
  int width;
  int height;
  // Called once per pixel by each of the two builders, so it must return the same colour for the
  // same x and y.
  std::function<Rgb(int x, int y)> colour;
};

// Rows run top to bottom with no padding, four bytes a pixel; alpha is 255 throughout, so the
// background cannot influence the comparison.
std::vector<std::uint8_t> Rgba(const RgbaCase& image) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb pixel = image.colour(x, y);
      bytes.insert(bytes.end(), {pixel.red, pixel.green, pixel.blue, 255});
    }
  return bytes;
}

// The same pixel order as Rgba, but three samples a pixel, eight bits each, not interlaced.
std::vector<std::uint8_t> RgbPng(const RgbaCase& image) {
  PngLayout layout{image.width, image.height, PNG_COLOR_TYPE_RGB, 8, false, {}};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb pixel = image.colour(x, y);
      layout.samples.insert(layout.samples.end(), {pixel.red, pixel.green, pixel.blue});
    }
  return MakePng(layout);
}

class RgbaImport : public ::testing::TestWithParam<RgbaCase> {};

TEST_P(RgbaImport, GivesThePictureGavtoolMakesOfTheSamePixelsAsAPng) {
  const RgbaCase& image = GetParam();
  const Picture from_rgba =
      tool::ImportRgba(Rgba(image), image.width, image.height, tool::ImportOptions{});
  const Picture from_png = tool::ImportPicture(RgbPng(image), tool::ImportOptions{});
  EXPECT_EQ(from_rgba, from_png);
}

// The three channels differ, so swapped channels or axes would tend to show. Values wrap: x = 37
// gives red 259 % 256 = 3.
Rgb Gradient(int x, int y) {
  return {static_cast<std::uint8_t>(x * 7 % 256), static_cast<std::uint8_t>(y * 3 % 256),
          static_cast<std::uint8_t>((x + y) % 256)};
}

INSTANTIATE_TEST_SUITE_P(Cases, RgbaImport,
                         ::testing::Values(RgbaCase{"WholePictureCopied", 256, 256, Gradient},
                                           RgbaCase{"ShownAreaCopied", 240, 232, Gradient},
                                           RgbaCase{"WideShrunk", 640, 200, Gradient},
                                           RgbaCase{"SmallEnlarged", 37, 53, Gradient},
                                           RgbaCase{"OneColour", 300, 300,
                                                    [](int, int) {
                                                      return Rgb{200, 40, 90};
                                                    }}),
                         [](const auto& test_case) { return test_case.param.name; });

TEST(RgbaImport, AnExportedPictureComesBackAsItWas) {
  // Every grade's grey (0 36 73 109 146 182 219 255) in every pixel
  // position's turn, as gavtool export writes a whole picture.
  constexpr std::uint8_t kGradeGreys[] = {0, 36, 73, 109, 146, 182, 219, 255};
  std::vector<std::uint8_t> rgba;
  Picture expected;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Runs of three equal pixels, shifted by five grades a row: x = 10, y = 2 gives (3 + 10) % 8
      // = 5, grey 182.
      const int grade = (x / 3 + y * 5) % 8;
      const std::uint8_t grey = kGradeGreys[grade];
      rgba.insert(rgba.end(), {grey, grey, grey, 255});
      SetGrade(expected, x, y, grade);
    }
  EXPECT_EQ(tool::ImportRgba(rgba, 256, 256, tool::ImportOptions{}), expected);
}

TEST(RgbaImport, TransparentPixelsAreTheWhiteBackground) {
  // 256 x 256 is a whole picture's own pixels: each is one grade.
  const std::vector<std::uint8_t> clear(256 * 256 * 4, 0);
  // The colour bytes are zero too, so an import that ignored alpha would give black.
  const Picture picture = tool::ImportRgba(clear, 256, 256, tool::ImportOptions{});
  EXPECT_EQ(picture, Picture{[] {
              Picture white;
              // Two pixels share a byte, so 0x77 is grade 7, white, in both.
              white.fill(0x77);
              return white;
            }()});
}

TEST(RgbaImport, RefusesAnImageTooLargeToHold) {
  EXPECT_FALSE(tool::ImportableSize(20000, 20000));
  EXPECT_FALSE(tool::ImportableSize(0, 10));
  EXPECT_TRUE(tool::ImportableSize(8192, 8192));
  // The empty buffer spares the test the 1.6 billion bytes such an image would take.
  EXPECT_THROW(tool::ImportRgba({}, 20000, 20000, tool::ImportOptions{}), tool::ToolError);
  // A 3 x 3 image needs 36 bytes; 16 hold only four pixels.
  EXPECT_THROW(tool::ImportRgba(std::vector<std::uint8_t>(16, 0), 3, 3, tool::ImportOptions{}),
               tool::ToolError);
}

}  // namespace
}  // namespace gav::testing
