/*
 * Checks how ShowWindow turns a window of 180 by 174 pixels into a page of 348 lines. A picture
 * byte holds two pixels, the left one in the high nibble, and becomes one page byte in each of two
 * successive lines. ScreenCellTable supplies four bits per pixel, entries 0 to 7 for the upper
 * line and 8 to 15 for the lower. Each case builds its own page, so nothing carries over between
 * calls.
 */
#include "screen/show_window.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "screen/screen_cell_table.h"
#include "tests/screen/page_checks.h"
#include "tests/support/fixture_pictures.h"

namespace gav {
namespace {

using testing::FilledPage;
using testing::FilledPicture;
using testing::InBankTail;

// The two entries of a grade must together have as many set bits as the grade: grade 5 takes 0x06
// and 0x0E, which is 2 + 3. Moving a bit from one line to the other would pass this count, so the
// exact values are compared as well.
TEST(ScreenCellTable, HoldsTheSixteenCellLines) {
  const std::array<std::uint8_t, 16> expected{0x00, 0x04, 0x04, 0x06, 0x06, 0x06, 0x0E, 0x0F,
                                              0x00, 0x00, 0x04, 0x04, 0x06, 0x0E, 0x0E, 0x0E};
  EXPECT_EQ(ScreenCellTable, expected);
  for (int grade = 0; grade < 8; ++grade) {
    SCOPED_TRACE(grade);
    EXPECT_EQ(std::popcount(ScreenCellTable[grade]) + std::popcount(ScreenCellTable[8 + grade]),
              grade);
  }
}

// In 0x70 the even column has grade 7 and the odd one grade 0, so the upper line packs 0x0F and
// 0x00 into 0xF0 and the lower 0x0E and 0x00 into 0xE0.
TEST(ShowWindow, EvenColumnsWhiteOddBlackGiveF0AndE0Lines) {
  auto pic = std::make_unique<Picture>(FilledPicture(0x70));
  auto page = FilledPage(0x00);
  ShowWindow(*page, *pic, 0, 0);
  for (int line = 0; line < kPageHeight; ++line) {
    for (int i = 0; i < kLineBytes; ++i) {
      ASSERT_EQ((*page)[LineOffset(line) + i], line % 2 == 0 ? 0xF0 : 0xE0) << "line " << line;
    }
  }
}

struct StartCase {
  const char* name;
  std::int16_t x;
  std::int16_t y;
  std::array<std::uint8_t, 4> line0;
  std::array<std::uint8_t, 4> line1;
};

// Every row holds grades 0, 1, 2, ... 7 repeating from column 0.
TEST(ShowWindow, RisingGradesStartWhereTheOriginSays) {
  // Origins 30 and 31 both start at byte 15, since two columns share a byte. That byte is 0x67
  // because 15 % 4 is 3, hence the leading 0xEF.
  const StartCase cases[] = {
      {"TopLeft", 0, 0, {0x04, 0x46, 0x66, 0xEF}, {0x00, 0x44, 0x6E, 0xEE}},
      {"ThirtyColumnsIn", 30, 0, {0xEF, 0x04, 0x46, 0x66}, {0xEE, 0x00, 0x44, 0x6E}},
      {"OddColumnAsEven", 31, 0, {0xEF, 0x04, 0x46, 0x66}, {0xEE, 0x00, 0x44, 0x6E}},
      {"BottomRightPosition", 60, 58, {0x66, 0xEF, 0x04, 0x46}, {0x6E, 0xEE, 0x00, 0x44}},
  };
  auto pic = std::make_unique<Picture>();
  const std::uint8_t row_bytes[] = {0x01, 0x23, 0x45, 0x67};
  for (std::size_t i = 0; i < pic->size(); ++i) (*pic)[i] = row_bytes[i % 4];
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = FilledPage(0x00);
    ShowWindow(*page, *pic, c.x, c.y);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ((*page)[i], c.line0[i]) << i;
      EXPECT_EQ((*page)[0x2000 + i], c.line1[i]) << i;
    }
  }
}

// One grade-5 pixel at column 101, row 100 of a black picture.
TEST(ShowWindow, SinglePixelLightsExactlyItsTwoPageBytes) {
  struct Origin {
    const char* name;
    std::int16_t x;
    std::int16_t y;
    std::size_t top;
    std::size_t bottom;
  };
  const Origin cases[] = {
      {"CentrePosition", 30, 29, 0x4C71, 0x6C71},
      {"TopLeftPosition", 0, 0, 0x11C6, 0x31C6},
  };
  auto pic = std::make_unique<Picture>(FilledPicture(0x00));
  (*pic)[12850] = 0x05;
  for (const Origin& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = FilledPage(0x00);
    ShowWindow(*page, *pic, c.x, c.y);
    for (std::size_t offset = 0; offset < page->size(); ++offset) {
      const std::uint8_t expected = offset == c.top ? 0x06 : offset == c.bottom ? 0x0E : 0x00;
      ASSERT_EQ((*page)[offset], expected) << "offset " << offset;
    }
  }
}

// The bytes outside the window are poison (grade 7): none of them may show.
// The window's last byte carries a grade-7 right pixel, which must.
TEST(ShowWindow, ReadsTheWindowAndNothingElse) {
  struct Origin {
    const char* name;
    std::int16_t x;
    std::int16_t y;
    std::size_t last_byte;
  };
  // The last byte is 128 * (y + 173) + x / 2 + 89. For 77, 82 that is 128 * 255 + 127 = 32767, the
  // end of row 255.
  const Origin cases[] = {
      {"BottomRightPosition", 60, 58, 29687},
      {"LargestAllowedOrigin", 77, 82, 32767},
  };
  for (const Origin& c : cases) {
    SCOPED_TRACE(c.name);
    const int first_byte = c.x / 2;
    auto pic = std::make_unique<Picture>(FilledPicture(0x77));
    for (int row = c.y; row < c.y + 174; ++row) {
      for (int byte = first_byte; byte < first_byte + 90; ++byte) (*pic)[128 * row + byte] = 0;
    }
    (*pic)[c.last_byte] = 0x07;
    auto page = FilledPage(0x00);
    ShowWindow(*page, *pic, c.x, c.y);
    const std::size_t last_top = LineOffset(346) + 89;
    const std::size_t last_bottom = LineOffset(347) + 89;
    for (std::size_t offset = 0; offset < page->size(); ++offset) {
      const std::uint8_t expected = offset == last_top ? 0x0F : offset == last_bottom ? 0x0E : 0x00;
      ASSERT_EQ((*page)[offset], expected) << "offset " << offset;
    }
  }
}

// A black picture writes zeros, so any byte left at 0xFF was not written.
TEST(ShowWindow, NothingOfTheEarlierPageSurvives) {
  auto pic = std::make_unique<Picture>(FilledPicture(0x00));
  auto page = FilledPage(0xFF);
  ShowWindow(*page, *pic, 30, 29);
  for (std::size_t offset = 0; offset < page->size(); ++offset) {
    // The bank tails are never shown, and never written.
    ASSERT_EQ((*page)[offset], InBankTail(offset) ? 0xFF : 0x00) << "offset " << offset;
  }
}

// A nibble of 8 to 15 shows as its low three bits, the way the other views read it.
TEST(ShowWindow, FourthBitOfANibbleIsIgnored) {
  struct Byte {
    const char* name;
    std::uint8_t picture;
    std::uint8_t top;
    std::uint8_t bottom;
  };
  // The fourth bit must be dropped before the table is indexed. 0x9C counts as grades 1 and 4,
  // which gives 0x46 above and 0x06 below; an unmasked 9 would pick a lower-line entry for the
  // upper line.
  const Byte cases[] = {
      {"FifteenAndEightAsSevenAndZero", 0xF8, 0xF0, 0xE0},
      {"NineAndTwelveAsOneAndFour", 0x9C, 0x46, 0x06},
      {"ElevenAndFourteenAsThreeAndSix", 0xBE, 0x6E, 0x4E},
  };
  for (const Byte& c : cases) {
    SCOPED_TRACE(c.name);
    auto pic = std::make_unique<Picture>(FilledPicture(c.picture));
    auto page = FilledPage(0x00);
    ShowWindow(*page, *pic, 0, 0);
    EXPECT_EQ((*page)[0], c.top);
    EXPECT_EQ((*page)[0x2000], c.bottom);
    EXPECT_EQ((*page)[LineOffset(347) + 89], c.bottom);
  }
}

}  // namespace
}  // namespace gav
