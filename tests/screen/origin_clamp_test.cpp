// Both views take an origin from anywhere a caller computes one: an origin
// past the allowed range is drawn as the nearest allowed one instead of
// reading past the picture. The full view's origins run 0..17 x 0..24, the
// window's 0..77 x 0..82.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "screen/show_full.h"
#include "screen/show_window.h"
#include "tests/screen/page_checks.h"

namespace gav {
namespace {

using testing::FilledPage;

using Renderer = void (*)(HerculesPage&, const Picture&, std::int16_t, std::int16_t);

struct ClampCase {
  const char* name;
  Renderer renderer;
  std::int16_t x, y, nearest_x, nearest_y;
};

const ClampCase kClampCases[] = {
    {"ShowFullFarRightAndDown", ShowFull, 300, 200, 17, 24},
    {"ShowFullNegativeRow", ShowFull, 0, -5, 0, 0},
    {"ShowFullNegativeColumn", ShowFull, -1, 3, 0, 3},
    {"ShowWindowFarRightAndDown", ShowWindow, 250, 250, 77, 82},
    {"ShowWindowNegativeRow", ShowWindow, 30, -29, 30, 0},
    {"ShowWindowNegativeColumn", ShowWindow, -2, 29, 0, 29},
};

class OriginClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(OriginClamp, OriginOutsideIsDrawnAsTheNearestInside) {
  const ClampCase& c = GetParam();
  auto pic = std::make_unique<Picture>();
  for (std::size_t i = 0; i < pic->size(); ++i) {
    (*pic)[i] = static_cast<std::uint8_t>((i * 13 + i / 128) & 0x77);
  }
  auto outside = FilledPage(0x00);
  auto nearest = FilledPage(0x00);
  c.renderer(*outside, *pic, c.x, c.y);
  c.renderer(*nearest, *pic, c.nearest_x, c.nearest_y);
  EXPECT_TRUE(*outside == *nearest);
}

INSTANTIATE_TEST_SUITE_P(BothViews, OriginClamp, ::testing::ValuesIn(kClampCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace gav
