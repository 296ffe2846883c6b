#include "screen/show_full.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen/screen_cell_table.h"
#include "tests/screen/page_checks.h"
#include "tests/support/fixture_pictures.h"

namespace gav {
namespace {

using testing::FilledPage;
using testing::FilledPicture;
using testing::InBankTail;

// Grades 2n and 2n + 1 share a cell, so the lowest bit of a grade makes no difference; the group
// and uniform cases below rely on that.
TEST(FullViewCellTable, OuterDotsFromFourMiddleDotFromTwoAndThree) {
  // Left, middle and right dot of grades 0 to 7, bit 2 the leftmost.
  const std::array<std::uint8_t, 8> expected{0b000, 0b000, 0b010, 0b010,
                                             0b101, 0b101, 0b111, 0b111};
  EXPECT_EQ(FullViewCellTable, expected);
}

// RisingGrades traced: grades 0 to 7 give 000 000 010 010 101 101 111 111, which regroup into
// 00000001 00101011 01111111, or 01 2B 7F. The top bit of each half byte is dropped, so 8F reads
// as grades 0 and 7.
struct GroupCase {
  const char* name;
  std::array<std::uint8_t, 4> picture;
  std::array<std::uint8_t, 3> page;
};

// Four picture bytes (eight pixels) and the three page bytes they become.
const GroupCase kGroups[] = {
    {"RisingGrades", {0x01, 0x23, 0x45, 0x67}, {0x01, 0x2B, 0x7F}},
    {"FallingGrades", {0x76, 0x54, 0x32, 0x10}, {0xFE, 0xD4, 0x80}},
    {"FourthAndLowestBitsIgnored", {0x8F, 0xF8, 0x9E, 0xE9}, {0x1F, 0x81, 0xF8}},
};

TEST(ShowFull, EachGroupOfFourBytesGivesItsThreePageBytes) {
  // Placed first in row 0, last in row 0 (bytes 116 to 119) and first in row 2.
  struct Place {
    int row;
    int byte;
    std::size_t page_offset;
  };
  const Place places[] = {{0, 0, 0x0000}, {0, 116, 87}, {2, 0, 0x6000}};
  for (const GroupCase& group : kGroups) {
    for (const Place& place : places) {
      SCOPED_TRACE(std::string(group.name) + " row " + std::to_string(place.row) + " byte " +
                   std::to_string(place.byte));
      auto pic = std::make_unique<Picture>(FilledPicture(0x00));
      for (int i = 0; i < 4; ++i) (*pic)[128 * place.row + place.byte + i] = group.picture[i];
      auto page = FilledPage(0x00);
      ShowFull(*page, *pic, 0, 0);
      for (int i = 0; i < 3; ++i) EXPECT_EQ((*page)[place.page_offset + i], group.page[i]);
    }
  }
}

TEST(ShowFull, UniformPicturesFillEveryWrittenLineWithTheirPattern) {
  struct Uniform {
    const char* name;
    std::uint8_t byte;
    std::array<std::uint8_t, 3> pattern;
  };
  // Eight equal pixels make 24 dots, so the pattern repeats every three bytes: grade 2 is 010 over
  // and over, or 01001001 00100100 10010010. As 90 divides by 3, it starts afresh on each line.
  const Uniform cases[] = {
      {"Grades0And1Dark", 0x11, {0x00, 0x00, 0x00}}, {"Grade2MiddleDot", 0x22, {0x49, 0x24, 0x92}},
      {"Grade3SameAs2", 0x33, {0x49, 0x24, 0x92}},   {"Grade4OuterDots", 0x44, {0xB6, 0xDB, 0x6D}},
      {"Grade5SameAs4", 0x55, {0xB6, 0xDB, 0x6D}},   {"Grade6AllLit", 0x66, {0xFF, 0xFF, 0xFF}},
  };
  for (const Uniform& c : cases) {
    SCOPED_TRACE(c.name);
    auto pic = std::make_unique<Picture>(FilledPicture(c.byte));
    // 0x5A occurs in none of the patterns, so a byte that ShowFull skipped cannot pass.
    auto page = FilledPage(0x5A);
    ShowFull(*page, *pic, 0, 0);
    for (int line = 0; line < kPageHeight; ++line) {
      if (line % 3 == 2) continue;
      for (int i = 0; i < kLineBytes; ++i) {
        ASSERT_EQ((*page)[LineOffset(line) + i], c.pattern[i % 3]) << "line " << line << " " << i;
      }
    }
  }
}

TEST(ShowFull, PictureRowsLandAtTheirPageOffsets) {
  struct RowCase {
    int row;
    std::size_t offset;
  };
  const RowCase cases[] = {
      {0, 0x0000}, {1, 0x2000}, {2, 0x6000}, {3, 0x005A},   {4, 0x405A},   {5, 0x605A},
      {6, 0x20B4}, {7, 0x40B4}, {8, 0x010E}, {230, 0x3E3C}, {231, 0x5E3C},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    auto pic = std::make_unique<Picture>(FilledPicture(0x00));
    // All 128 bytes are lit though only 120 are shown, so the loop below also catches output
    // spilling past the 90 bytes.
    for (int i = 0; i < 128; ++i) (*pic)[128 * c.row + i] = 0x77;
    auto page = FilledPage(0x00);
    ShowFull(*page, *pic, 0, 0);
    for (std::size_t offset = 0; offset < page->size(); ++offset) {
      const bool in_row = offset >= c.offset && offset < c.offset + 90;
      ASSERT_EQ((*page)[offset], in_row ? 0xFF : 0x00) << "offset " << offset;
    }
  }
}

// The third line of each pair of rows, and the bank tails, keep what the page held.
TEST(ShowFull, ThirdLinesAndBankTailsKeepThePage) {
  auto pic = std::make_unique<Picture>(FilledPicture(0x77));
  auto page = FilledPage(0xAA);
  ShowFull(*page, *pic, 0, 0);
  std::size_t highest_written = 0;
  for (std::size_t offset = 0; offset < page->size(); ++offset) {
    if ((*page)[offset] == 0xFF) highest_written = offset;
  }
  EXPECT_EQ(highest_written, 0x7E3Bu);
  for (int line = 0; line < kPageHeight; ++line) {
    const std::uint8_t expected = (line % 3 == 2) ? 0xAA : 0xFF;
    for (int i = 0; i < kLineBytes; ++i) {
      ASSERT_EQ((*page)[LineOffset(line) + i], expected) << "line " << line;
    }
  }
  for (std::size_t offset = 0; offset < page->size(); ++offset) {
    if (InBankTail(offset)) {
      ASSERT_EQ((*page)[offset], 0xAA) << "offset " << offset;
    }
  }
}

// The origin's column counts in whole bytes: an odd X draws as the even X below it.
TEST(ShowFull, OddColumnOriginDrawsAsTheEvenOneBelow) {
  auto pic = std::make_unique<Picture>();
  // The row number i / 128 is needed: 37 * 128 is a multiple of 128 and the mask drops bit 7, so
  // without it all rows would be alike and a wrong row would go unnoticed.
  for (std::size_t i = 0; i < pic->size(); ++i) {
    (*pic)[i] = static_cast<std::uint8_t>((i * 37 + i / 128) & 0x77);
  }
  // 17 is the largest column origin; it starts at byte 17 / 2 = 8, and 8 + 120 reaches exactly the
  // end of the 128-byte row.
  const std::pair<std::int16_t, std::int16_t> pairs[] = {{1, 0}, {5, 4}, {17, 16}};
  for (const auto& [odd, even] : pairs) {
    SCOPED_TRACE(odd);
    auto from_odd = FilledPage(0x00);
    auto from_even = FilledPage(0x00);
    ShowFull(*from_odd, *pic, odd, 3);
    ShowFull(*from_even, *pic, even, 3);
    EXPECT_TRUE(*from_odd == *from_even);
  }
}

// The area starts at the origin: pixel (X, Y) is the first cell of line 0.
TEST(ShowFull, OriginPicksTheFirstPixelShown) {
  auto pic = std::make_unique<Picture>(FilledPicture(0x00));
  (*pic)[128 * 24 + 8] = 0x60;  // pixel (16, 24) grade 6, (17, 24) grade 0
  auto page = FilledPage(0x00);
  ShowFull(*page, *pic, 16, 24);
  EXPECT_EQ((*page)[0], 0xE0);
  EXPECT_EQ((*page)[1], 0x00);
  EXPECT_EQ((*page)[0x2000], 0x00);
}

}  // namespace
}  // namespace gav
