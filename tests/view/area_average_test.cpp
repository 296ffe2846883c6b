// The page in greys: the share of lit dots each pixel covers.
#include "view/area_average.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/pc/page.h"
#include "tests/view/page_patterns.h"

namespace gav {
namespace {

using testing::Columns;
using testing::Light;
using testing::NoisePage;

HerculesPage EvenLines() {
  HerculesPage page{};
  for (int line = 0; line < kPageHeight; line += 2) {
    for (int x = 0; x < kPageWidth; ++x) Light(page, x, line);
  }
  return page;
}

TEST(AveragePage, ShareOfLitDotsWhereAnAxisShrinks) {
  const HerculesPage every_second = Columns(2);
  const HerculesPage every_third = Columns(3);
  const HerculesPage even_lines = EvenLines();
  const struct {
    const char* name;
    const HerculesPage* page;
    int width, height;
    Growing growing;
    // Expected greys of the first pixels of row 0 and of column 0.
    std::vector<int> first_row;
    std::vector<int> first_column;
  } cases[] = {
      // Two dots a pixel, one lit: half.
      {"HalfWidthHalfLit", &every_second, 360, 348, Growing::kWholeDots, {128, 128}, {128, 128}},
      // 1.5 dots a pixel over dots lit, dark, dark: 1 / 1.5, then 0, then 1 / 1.5.
      {"WidthByOneAndAHalf", &every_third, 480, 348, Growing::kWholeDots, {170, 0, 170}, {170}},
      // 1.125 dots a pixel over lit, dark, lit: 1 / 1.125, then 0.25 / 1.125;
      // the lines stay exact where the height grows.
      {"HeightKeptWidthAveraged",
       &every_second,
       640,
       540,
       Growing::kWholeDots,
       {227, 57},
       {227, 227}},
      {"LinesAveragedDotsExact",
       &even_lines,
       1440,
       174,
       Growing::kWholeDots,
       {128, 128},
       {128, 128}},
      // Where nothing shrinks the dots stay dots.
      {"NothingShrinksDotsExact",
       &every_second,
       1440,
       696,
       Growing::kWholeDots,
       {255, 255, 0, 0},
       {255, 255}},
      // Growing by area: a pixel of 2/3 dot over lit, dark: lit, half, dark.
      {"GrowingByArea", &every_second, 1080, 348, Growing::kAreaShare, {255, 128, 0, 255}, {255}},
      {"GrowingLinesByArea", &even_lines, 720, 522, Growing::kAreaShare, {255}, {255, 128, 0, 255}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const GreyImage image = AveragePage(*row.page, row.width, row.height, row.growing);
    ASSERT_EQ(image.width, row.width);
    ASSERT_EQ(image.height, row.height);
    for (std::size_t x = 0; x < row.first_row.size(); ++x) {
      EXPECT_EQ(image.At(static_cast<int>(x), 0), row.first_row[x]) << "x " << x;
    }
    for (std::size_t y = 0; y < row.first_column.size(); ++y) {
      EXPECT_EQ(image.At(0, static_cast<int>(y)), row.first_column[y]) << "y " << y;
    }
  }
}

TEST(AveragePage, EveryDotCountsOnce) {
  // The sum of the greys is the share of the page lit, whatever the size.
  const HerculesPage page = NoisePage(5);
  int lit = 0;
  for (int line = 0; line < kPageHeight; ++line) {
    for (int x = 0; x < kPageWidth; ++x) lit += DotLit(page, x, line) ? 1 : 0;
  }
  const double share = static_cast<double>(lit) / (kPageWidth * kPageHeight);
  for (const auto& [width, height] :
       {std::pair{333, 111}, std::pair{700, 300}, std::pair{97, 347}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const GreyImage image = AveragePage(page, width, height, Growing::kAreaShare);
    double sum = 0;
    for (const std::uint8_t grey : image.pixels) sum += grey;
    EXPECT_NEAR(sum / (255.0 * width * height), share, 0.002);
  }
  EXPECT_TRUE(AveragePage(page, 0, 10, Growing::kAreaShare).pixels.empty());
}

TEST(ShrinksPage, EitherAxisBelowTheDots) {
  EXPECT_FALSE(ShrinksPage(720, 348));
  EXPECT_FALSE(ShrinksPage(1440, 540));
  EXPECT_TRUE(ShrinksPage(719, 540));
  EXPECT_TRUE(ShrinksPage(1440, 347));
}

}  // namespace
}  // namespace gav
