#include "screen/show_window.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "screen/avx2_clones.h"
#include "screen/screen_cell_table.h"

namespace gav {

namespace {

constexpr int kWindowRows = kWindowArea.rows;
constexpr int kBytesPerRow = kWindowArea.columns / 2;
static_assert(kWindowViewOrigins.last_x / 2 == kPictureRowBytes - kBytesPerRow &&
                  kWindowViewOrigins.last_y == kPictureRows - kWindowRows,
              "the window at the largest origin ends at the picture's last byte and row");
constexpr std::size_t kBottomLine = 0x2000;
constexpr std::size_t kRowWrap = 0x4000;
constexpr std::size_t kRowStep = 0x4000 - kLineBytes;  // 3FA6h

// A picture byte and its page byte hold their two pixels the same way (high
// nibble left), so each page byte follows from one picture byte alone. The
// table's cells are thresholds on the grade: the top line's dots light from
// grades 6, 1, 3 and 7 (left to right), the bottom line's from 5, 2 and 4.
// Whether g >= k is bit 3 of g + (8 - k); no sum carries out of its nibble,
// so a 64-bit word works eight picture bytes at once, and a vector of words
// more, with no look-up.
using Word = std::uint64_t;
using FourWords = Word __attribute__((vector_size(32)));

constexpr Word kEveryByte = 0x0101010101010101;
constexpr Word kGradeBits = 0x77 * kEveryByte;
constexpr Word kDotBits = 0x88 * kEveryByte;

// Added to a grade, puts g >= k into the nibble's bit 3.
template <int k>
constexpr Word kAtLeast = static_cast<Word>(0x11 * (8 - k)) * kEveryByte;

// The low three bits of a nibble are its grade, as in the other views: a
// nibble of 8 to 15 shows as grade 0 to 7. (Vectors go by reference: passing
// them by value would change with the instruction set.)
template <typename Words>
[[gnu::always_inline]] constexpr void Draw(const Words& bytes, Words& top, Words& bottom) {
  const Words g = bytes & kGradeBits;
  const Words from_1 = kDotBits & (g + kAtLeast<1>);
  const Words from_2 = kDotBits & (g + kAtLeast<2>);
  const Words from_3 = kDotBits & (g + kAtLeast<3>);
  const Words from_4 = kDotBits & (g + kAtLeast<4>);
  const Words from_5 = kDotBits & (g + kAtLeast<5>);
  const Words from_6 = kDotBits & (g + kAtLeast<6>);
  const Words from_7 = kDotBits & (g + kAtLeast<7>);
  top = from_6 | from_1 >> 1 | from_3 >> 2 | from_7 >> 3;
  bottom = from_5 | from_2 >> 1 | from_4 >> 2;
}

constexpr bool ThresholdsMatchTable() {
  for (int byte = 0; byte < 256; ++byte) {
    const int left = (byte >> 4) & 7;
    const int right = byte & 7;
    // The byte in the lowest and the highest place of a word: no carry between bytes.
    const Word word = static_cast<Word>(byte) | static_cast<Word>(byte) << 56;
    const Word top = static_cast<Word>((ScreenCellTable[left] << 4) | ScreenCellTable[right]);
    const Word bottom =
        static_cast<Word>((ScreenCellTable[8 + left] << 4) | ScreenCellTable[8 + right]);
    Word top_lines = 0;
    Word bottom_lines = 0;
    Draw(word, top_lines, bottom_lines);
    if (top_lines != (top | top << 56) || bottom_lines != (bottom | bottom << 56)) return false;
  }
  return true;
}
static_assert(ThresholdsMatchTable());

// 90 bytes a row: blocks of 32 at 0 and 32, and a last one over bytes 58 to
// 89, which writes six bytes a second time with the same values.
constexpr int kBlockStarts[] = {0, 32, kBytesPerRow - 32};

[[gnu::always_inline]] inline void DrawRow(const std::uint8_t* from, std::uint8_t* top,
                                           std::uint8_t* bottom) {
  for (const int at : kBlockStarts) {
    FourWords bytes;
    std::memcpy(&bytes, from + at, sizeof bytes);
    FourWords top_lines;
    FourWords bottom_lines;
    Draw(bytes, top_lines, bottom_lines);
    std::memcpy(top + at, &top_lines, sizeof top_lines);
    std::memcpy(bottom + at, &bottom_lines, sizeof bottom_lines);
  }
}

}  // namespace

// Machines with AVX2 work a block in one instruction; others in two.
GAV_AVX2_CLONES void ShowWindow(HerculesPage& page, const Picture& picture, std::int16_t x,
                                std::int16_t y) {
  const Origin origin = NearestOrigin(x, y, kWindowViewOrigins);
  // Only the byte within the row counts: an odd x draws as x - 1.
  std::size_t source = static_cast<std::size_t>(origin.x / 2 + kPictureRowBytes * origin.y);
  std::size_t offset = 0;
  for (int row = 0; row < kWindowRows; ++row) {
    const std::uint8_t* from = picture.data() + source;
    std::uint8_t* top = page.data() + offset;
    std::uint8_t* bottom = top + kBottomLine;
    DrawRow(from, top, bottom);
    source += kPictureRowBytes;
    offset += kBytesPerRow;
    offset = offset >= kRowWrap ? offset - kRowWrap : offset + kRowStep;
  }
}

}  // namespace gav
