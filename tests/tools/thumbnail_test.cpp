// gavtool thumbnail as a file manager runs it: the built program, a picture
// file in, a PNG file out, read back with libpng's own reader.
#include <gtest/gtest.h>
#include <png.h>

#include <numeric>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

struct Png {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> grey;
  int At(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
};

Png ReadPng(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Png png;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return png;
  image.format = PNG_FORMAT_GRAY;
  png.grey.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, png.grey.data(), 0, nullptr)) return png;
  png.width = static_cast<int>(image.width);
  png.height = static_cast<int>(image.height);
  return png;
}

Png Thumbnail(const Picture& picture, const std::vector<std::string>& options) {
  const TempFolder folder{"gavtool-thumbnail"};
  WriteBytes(folder / "IN.PIC", {picture.begin(), picture.end()});
  std::vector<std::string> arguments{"thumbnail"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), {(folder / "IN.PIC").string(), (folder / "out").string()});
  const ToolRun run = RunTool(arguments);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return ReadPng(folder / "out");
}

struct ShapeCase {
  const char* name;
  std::vector<std::string> options;
  int width;
  int height;
};

// 4:3, the longest side SIZE, the height rounded.
const ShapeCase kShapes[] = {
    {"DefaultIs256By192", {}, 256, 192},
    {"ShortOption", {"-s", "128"}, 128, 96},
    {"LongOption", {"--size=1024"}, 1024, 768},
    {"HeightRoundsToNearest", {"-s", "5"}, 5, 4},
    {"OnePixel", {"-s", "1"}, 1, 1},
};

class ThumbnailShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ThumbnailShape, IsFourByThree) {
  const Png png = Thumbnail(FilledPicture(0x77), GetParam().options);
  EXPECT_EQ(png.width, GetParam().width);
  EXPECT_EQ(png.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThumbnailShape, ::testing::ValuesIn(kShapes),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A white picture lights two of every three lines of the page (lines 3k + 2
// stay dark), so the area average over the whole thumbnail is 2/3 of white;
// along a row every dot is alike.
TEST(Thumbnail, KeepsTheGreyOfTheLitLines) {
  const Png png = Thumbnail(FilledPicture(0x77), {});
  ASSERT_EQ(png.grey.size(), 256u * 192u);
  const double mean = std::accumulate(png.grey.begin(), png.grey.end(), 0.0) / png.grey.size();
  EXPECT_NEAR(mean, 170.0, 1.0);
  for (int y = 0; y < png.height; ++y) {
    for (int x = 1; x < png.width; ++x) ASSERT_EQ(png.At(x, y), png.At(0, y)) << x << "," << y;
  }
  EXPECT_EQ(Thumbnail(FilledPicture(0x00), {}).grey, std::vector<std::uint8_t>(256u * 192u, 0));
}

// At 240 wide each pixel is one picture column's three dots: columns 0-119
// white and the rest black give a left half lit and a right half dark.
TEST(Thumbnail, ShowsThePictureTheRightWayRound) {
  Picture picture{};
  for (int row = 0; row < 256; ++row)
    for (int column = 0; column < 120; ++column) SetGrade(picture, column, row, 7);
  const Png png = Thumbnail(picture, {"-s", "240"});
  ASSERT_EQ(png.width, 240);
  for (int y = 0; y < png.height; ++y) {
    EXPECT_GT(png.At(0, y), 0) << y;
    EXPECT_EQ(png.At(119, y), png.At(0, y)) << y;
    EXPECT_EQ(png.At(120, y), 0) << y;
  }
}

TEST(Thumbnail, RefusesWhatIsNoPictureOrNoSize) {
  const TempFolder folder{"gavtool-thumbnail-refusals"};
  WriteBytes(folder / "SHORT.PIC", std::vector<std::uint8_t>(100, 0x11));
  WriteBytes(folder / "A.PIC", std::vector<std::uint8_t>(32768, 0x11));
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int exit_code;
    const char* message;
  } rows[] = {
      {"ShortFile", {"thumbnail", (folder / "SHORT.PIC").string(), "o.png"}, 1, "not a picture"},
      {"SizeZero", {"thumbnail", "-s", "0", "A.PIC", "o.png"}, 2, "--size must be"},
      {"SizeTooLarge", {"thumbnail", "-s", "4097", "A.PIC", "o.png"}, 2, "--size must be"},
      {"SizeNotANumber", {"thumbnail", "-s", "big", "A.PIC", "o.png"}, 2, "--size must be"},
      {"OutputMissing", {"thumbnail", (folder / "A.PIC").string()}, 2, "expected IN.PIC"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ToolRun run = RunTool(row.arguments);
    EXPECT_EQ(run.exit_code, row.exit_code);
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists("o.png"));
}

}  // namespace
}  // namespace gav::testing
