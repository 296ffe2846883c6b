#include "screen/show_window.h"

#include <cstddef>
#include <cstring>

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
// Whether g >= k is bit 3 of g + (8 - k); no sum carries out of its nibble,
// so eight picture bytes are worked at once in a 64-bit word, with no look-up.
using Word = std::uint64_t;
constexpr Word kEveryByte = 0x0101010101010101;
constexpr Word kGradeBits = 0x77 * kEveryByte;
constexpr Word kDotBits = 0x88 * kEveryByte;

constexpr Word AtLeast(Word grades, int k) {
  return (grades + static_cast<Word>(0x11 * (8 - k)) * kEveryByte) & kDotBits;
}

// The low three bits of a nibble are its grade, as in the other views: a
// nibble of 8 to 15 shows as grade 0 to 7.
constexpr Word TopLines(Word bytes) {
  const Word g = bytes & kGradeBits;
  return AtLeast(g, 6) | AtLeast(g, 1) >> 1 | AtLeast(g, 3) >> 2 | AtLeast(g, 7) >> 3;
}

constexpr Word BottomLines(Word bytes) {
  const Word g = bytes & kGradeBits;
  return AtLeast(g, 5) | AtLeast(g, 2) >> 1 | AtLeast(g, 4) >> 2;
}

constexpr bool ThresholdsMatchTable() {
  for (int byte = 0; byte < 256; ++byte) {
    const int left = (byte >> 4) & 7;
    const int right = byte & 7;
    // The byte in the top and the bottom place of a word: no carry between bytes.
    const Word word = static_cast<Word>(byte) | static_cast<Word>(byte) << 56;
    const Word top = static_cast<Word>((ScreenCellTable[left] << 4) | ScreenCellTable[right]);
    const Word bottom =
        static_cast<Word>((ScreenCellTable[8 + left] << 4) | ScreenCellTable[8 + right]);
    if (TopLines(word) != (top | top << 56)) return false;
    if (BottomLines(word) != (bottom | bottom << 56)) return false;
  }
  return true;
}
static_assert(ThresholdsMatchTable());

// 90 bytes a row: eleven words, then one more word over the last eight
// bytes, which writes six of them a second time with the same values.
constexpr int kWordsPerRow = kBytesPerRow / 8;
constexpr int kLastWordAt = kBytesPerRow - 8;

void DrawRow(const std::uint8_t* from, std::uint8_t* top, std::uint8_t* bottom, int at) {
  Word bytes = 0;
  std::memcpy(&bytes, from + at, sizeof bytes);
  const Word top_lines = TopLines(bytes);
  const Word bottom_lines = BottomLines(bytes);
  std::memcpy(top + at, &top_lines, sizeof top_lines);
  std::memcpy(bottom + at, &bottom_lines, sizeof bottom_lines);
}

}  // namespace

void ShowWindow(HerculesPage& page, const Picture& pic, std::int16_t x, std::int16_t y) {
  std::size_t source =
      (static_cast<std::uint16_t>(x) >> 1) + static_cast<std::size_t>(kPictureRowBytes * y);
  std::size_t offset = 0;
  for (int row = 0; row < kWindowRows; ++row) {
    const std::uint8_t* from = pic.data() + source;
    std::uint8_t* top = page.data() + offset;
    std::uint8_t* bottom = top + kBottomLine;
    for (int word = 0; word < kWordsPerRow; ++word) DrawRow(from, top, bottom, 8 * word);
    DrawRow(from, top, bottom, kLastWordAt);
    source += kPictureRowBytes;
    offset += kBytesPerRow;
    offset = offset >= kRowWrap ? offset - kRowWrap : offset + kRowStep;
  }
}

}  // namespace gav
