#include "screen/show_window.h"

#include <cstddef>

#include "screen/screen_cell_table.h"

namespace gav {

namespace {

constexpr int kWindowRows = 174;
constexpr int kBytesPerRow = 90;  // 180 window columns, two a byte
constexpr std::size_t kBottomLine = 0x2000;
constexpr std::size_t kRowWrap = 0x4000;
constexpr std::size_t kRowStep = 0x4000 - kLineBytes;  // 3FA6h

// A picture byte and its page byte hold their two pixels the same way (high
// nibble left), so each page byte follows from one picture byte alone. The
// table's cells are thresholds on the grade: the top line's dots light from
// grades 6, 1, 3 and 7 (left to right), the bottom line's from 5, 2 and 4.
// Whether g >= k is bit 3 of g + (8 - k), worked on both nibbles at once; so
// the loops below have no look-up and compile to vector code.
constexpr std::uint8_t AtLeast(std::uint8_t grades, int k) {
  return static_cast<std::uint8_t>((grades + 0x11 * (8 - k)) & 0x88);
}

// The low three bits of a nibble are its grade, as in the other views: a
// nibble of 8 to 15 shows as grade 0 to 7.
constexpr std::uint8_t Grades(std::uint8_t byte) {
  return byte & 0x77;
}

constexpr std::uint8_t TopLine(std::uint8_t byte) {
  const std::uint8_t g = Grades(byte);
  return static_cast<std::uint8_t>(AtLeast(g, 6) | AtLeast(g, 1) >> 1 | AtLeast(g, 3) >> 2 |
                                   AtLeast(g, 7) >> 3);
}

constexpr std::uint8_t BottomLine(std::uint8_t byte) {
  const std::uint8_t g = Grades(byte);
  return static_cast<std::uint8_t>(AtLeast(g, 5) | AtLeast(g, 2) >> 1 | AtLeast(g, 4) >> 2);
}

constexpr bool ThresholdsMatchTable() {
  for (int byte = 0; byte < 256; ++byte) {
    const int left = (byte >> 4) & 7;
    const int right = byte & 7;
    const auto value = static_cast<std::uint8_t>(byte);
    if (TopLine(value) != ((ScreenCellTable[left] << 4) | ScreenCellTable[right])) return false;
    if (BottomLine(value) != ((ScreenCellTable[8 + left] << 4) | ScreenCellTable[8 + right])) {
      return false;
    }
  }
  return true;
}
static_assert(ThresholdsMatchTable());

}  // namespace

void ShowWindow(HerculesPage& page, const Picture& pic, std::int16_t x, std::int16_t y) {
  std::size_t source =
      (static_cast<std::uint16_t>(x) >> 1) + static_cast<std::size_t>(kPictureRowBytes * y);
  std::size_t offset = 0;
  for (int row = 0; row < kWindowRows; ++row) {
    const std::uint8_t* from = pic.data() + source;
    std::uint8_t* top = page.data() + offset;
    std::uint8_t* bottom = top + kBottomLine;
    for (int i = 0; i < kBytesPerRow; ++i) top[i] = TopLine(from[i]);
    for (int i = 0; i < kBytesPerRow; ++i) bottom[i] = BottomLine(from[i]);
    source += kPictureRowBytes;
    offset += kBytesPerRow;
    offset = offset >= kRowWrap ? offset - kRowWrap : offset + kRowStep;
  }
}

}  // namespace gav
