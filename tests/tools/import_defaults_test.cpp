// What gavtool import does with no options, where a photo meets it: the image
// goes into the 240 x 232 pixels gav shows and prints, and is dithered onto
// the grades; a whole picture's own pixels and grades come back as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

// A raw PGM of `width` x `height` whose grey at (x, y) is grey(x, y).
template <typename Grey>
std::vector<std::uint8_t> Pgm(int width, int height, Grey grey) {
  std::vector<std::uint8_t> bytes =
      Text("P5 " + std::to_string(width) + " " + std::to_string(height) + " 255\n");
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bytes.push_back(static_cast<std::uint8_t>(grey(x, y)));
  return bytes;
}

Picture Imported(const std::vector<std::uint8_t>& image, std::vector<std::string> options = {}) {
  std::vector<std::string> arguments{"import"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), {"-", "-"});
  const ToolRun run = RunTool(arguments, image);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  Picture picture{};
  if (run.out.size() == kPictureBytes) std::copy(run.out.begin(), run.out.end(), picture.begin());
  return picture;
}

// A black 300 x 300 square on the monitor's shape: 232 rows high and
// 232 x 45 / 58 = 180 columns wide, from column (240 - 180) / 2 = 30; the
// rest, and all past column 239 and row 231, white.
TEST(ImportDefaults, ImageFitsTheShownAreaAndTheRestIsBackground) {
  const Picture picture = Imported(Pgm(300, 300, [](int, int) { return 0; }));
  const struct {
    const char* name;
    int column;
    int row;
    int grade;
  } rows[] = {
      {"TopLeftOfTheImage", 30, 0, 0},        {"BottomRightOfTheImage", 209, 231, 0},
      {"LeftOfTheImage", 29, 100, 7},         {"RightOfTheImage", 210, 100, 7},
      {"BelowTheShownArea", 100, 232, 7},     {"PastTheShownArea", 250, 100, 7},
      {"LastPixelOfThePicture", 255, 255, 7},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Grade(picture, row.column, row.row), row.grade);
  }
}

TEST(ImportDefaults, AreaAllCentresInTheWholePicture) {
  const Picture picture = Imported(Pgm(300, 300, [](int, int) { return 0; }), {"--area", "all"});
  // 256 rows high, 256 x 45 / 58 = 198.6, so 199 columns from (256 - 199) / 2 = 28.
  EXPECT_EQ(Grade(picture, 28, 255), 0);
  EXPECT_EQ(Grade(picture, 226, 0), 0);
  EXPECT_EQ(Grade(picture, 27, 128), 7);
  EXPECT_EQ(Grade(picture, 227, 128), 7);
  EXPECT_EQ(Picture(Imported(Pgm(300, 300, [](int, int) { return 0; }), {"--area", "picture"})),
            picture);
}

// 256 x 256 is a picture's own size: its pixels land where they are, in the
// whole picture, whatever the area says.
TEST(ImportDefaults, WholePicturesSizeIsCopiedPixelForPixelWhateverTheArea) {
  // The grades' own greys, 255 g / 7 rounded, in a pattern no centring keeps.
  constexpr int kGreys[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  const auto grade_at = [](int x, int y) { return (x * 3 + y * 5 + x / 17) % 8; };
  const std::vector<std::uint8_t> image =
      Pgm(256, 256, [&](int x, int y) { return kGreys[grade_at(x, y)]; });
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--area", "shown"}, {"--area", "all"}}) {
    const Picture picture = Imported(image, options);
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) wrong += Grade(picture, x, y) != grade_at(x, y);
    EXPECT_EQ(wrong, 0) << (options.empty() ? "default" : options[1]);
  }
}

// Grey 128 lies between grade 3 (109) and grade 4 (146), nearer 4: alone
// each pixel is grade 4; diffused, the grades 3 and 4 mix to a mean of
// 128 x 7 / 255 = 3.51.
TEST(ImportDefaults, SmoothGreyIsDitheredUnlessDitherNone) {
  const std::vector<std::uint8_t> grey = Pgm(300, 300, [](int, int) { return 128; });
  const struct {
    const char* name;
    std::vector<std::string> options;
    bool mixed;
  } rows[] = {
      {"Default", {}, true},
      {"FloydSteinberg", {"--dither", "floyd-steinberg"}, true},
      {"None", {"--dither", "none"}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Picture picture = Imported(grey, row.options);
    int threes = 0;
    int fours = 0;
    for (int y = 0; y < 232; ++y) {
      for (int x = 30; x < 210; ++x) {
        threes += Grade(picture, x, y) == 3;
        fours += Grade(picture, x, y) == 4;
      }
    }
    EXPECT_EQ(threes + fours, 180 * 232);
    if (row.mixed) {
      EXPECT_NEAR((3.0 * threes + 4.0 * fours) / (180 * 232), 128 * 7 / 255.0, 0.01);
    } else {
      EXPECT_EQ(threes, 0);
    }
  }
}

}  // namespace
}  // namespace gav::testing
