#include "screen/show_full.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "screen/avx2_clones.h"
#include "screen/screen_cell_table.h"

namespace gav {

namespace {

// Eight picture bytes are sixteen pixels, which become 48 dots: six page
// bytes. The work goes on all sixteen nibbles of a 64-bit word at once, and on
// two or four such words at once in a vector.
//
// Each dot of a cell copies one bit of the grade (checked below), so every
// nibble turns into its cell in place, each dot moved from its bit:
//
//   nibble      b3 b2 b1 b0      (b3 plays no part)
//   cell           b2 b1 b2      left, middle, right dot, as the table says
//
// The word holds the eight bytes as a little-endian load leaves them: the
// first picture byte lowest. The cells are then packed in four halving steps
// (nibble pairs into 6 bits, byte pairs into 12, 16-bit pairs into 24,
// 32-bit pairs into 48), each step putting the left (lower) half above the
// right one, so the leftmost dot ends in bit 47.
constexpr int kCellDots = 3;

constexpr bool DotCopiesGradeBit(int dot, int bit) {
  for (int grade = 0; grade < 8; ++grade) {
    const bool lit =
        (FullViewCellTable[static_cast<std::size_t>(grade)] >> (kCellDots - 1 - dot)) & 1;
    if (lit != (((grade >> bit) & 1) != 0)) return false;
  }
  return true;
}

// The grade bit that dot `dot` (0 leftmost) of a cell copies; -1 for none.
constexpr int CopiedGradeBit(int dot) {
  for (int bit = 0; bit < 3; ++bit) {
    if (DotCopiesGradeBit(dot, bit)) return bit;
  }
  return -1;
}
static_assert(CopiedGradeBit(0) >= 0 && CopiedGradeBit(1) >= 0 && CopiedGradeBit(2) >= 0,
              "each dot of a full-view cell is one bit of the grade");

constexpr std::uint64_t kNibbleLowBits = 0x1111111111111111;

template <int kDot, typename Words>
[[gnu::always_inline]] constexpr void PlaceDot(const Words& nibbles, Words& cells) {
  constexpr int kFrom = CopiedGradeBit(kDot);
  constexpr int kTo = kCellDots - 1 - kDot;
  constexpr std::uint64_t kPlace = kNibbleLowBits << kTo;
  if constexpr (kFrom >= kTo) {
    cells |= (nibbles >> (kFrom - kTo)) & kPlace;
  } else {
    cells |= (nibbles << (kTo - kFrom)) & kPlace;
  }
}

template <typename Words>
[[gnu::always_inline]] constexpr void TurnIntoCells(Words& words) {
  Words cells = words & 0;
  PlaceDot<0>(words, cells);
  PlaceDot<1>(words, cells);
  PlaceDot<2>(words, cells);
  words = (cells & 0x0707070707070707) | ((cells >> 1) & 0x3838383838383838);
  words = ((words & 0x003F003F003F003F) << 6) | ((words >> 8) & 0x003F003F003F003F);
  words = ((words & 0x00000FFF00000FFF) << 12) | ((words >> 16) & 0x00000FFF00000FFF);
  words = ((words & 0x0000000000FFFFFF) << 24) | ((words >> 32) & 0x0000000000FFFFFF);
}

constexpr std::uint64_t CellsOf(std::uint64_t pixels) {
  TurnIntoCells(pixels);
  return pixels;
}

// The byte table's groups, as little-endian words: 01 23 45 67 gives 01 2B 7F,
// and 8F F8 9E E9 76 54 32 10 gives 1F 81 F8 FE D4 80.
static_assert(CellsOf(0x0000000067452301) == 0x012B7F000000);
static_assert(CellsOf(0x10325476E99EF88F) == 0x1F81F8FED480);

using Word = std::uint64_t;
using TwoWords = Word __attribute__((vector_size(16)));
using FourWords = Word __attribute__((vector_size(32)));

constexpr int kChunkBytes = 8;  // picture bytes of a word
constexpr int kChunkDots = 6;   // page bytes they give
constexpr int kRowsShown = kShownArea.rows;
constexpr int kRowBytesRead = kShownArea.columns / 2;
static_assert(kFullViewOrigins.last_x / 2 == kPictureRowBytes - kRowBytesRead &&
                  kFullViewOrigins.last_y == kPictureRows - kRowsShown,
              "the area at the largest origin ends at the picture's last byte and row");

// Page offset steps: one scan line down after an even row, two after an odd
// one, through the four interleaved banks.
constexpr std::size_t kEvenWrap = 0x6000;
constexpr std::size_t kEvenStep = 0x2000 - kLineBytes;  // 1FA6h
constexpr std::size_t kOddWrap = 0x4000;
constexpr std::size_t kOddStep = 0x4000 - kLineBytes;  // 3FA6h

Word LoadLittleEndian(const std::uint8_t* bytes) {
  Word word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The 48 dots of a word as page bytes, the leftmost dot in bit 7 of the first.
// StoreEight also writes two bytes past them, which the next store replaces.
[[gnu::always_inline]] inline void StoreSix(std::uint8_t* bytes, Word cells) {
  Word word = cells << 16;
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, kChunkDots);
}

[[gnu::always_inline]] inline void StoreEight(std::uint8_t* bytes, Word cells) {
  Word word = cells << 16;
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, sizeof word);
}

// One picture row into one scan line: 120 bytes in, 90 out. The stores run
// left to right, and only the last one stops exactly at the line's end, so
// nothing past the line is touched.
[[gnu::always_inline]] inline void DrawRow(const std::uint8_t* from, std::uint8_t* to) {
  if constexpr (std::endian::native == std::endian::little) {
    for (int block = 0; block < 3; ++block) {
      FourWords words;
      std::memcpy(&words, from, sizeof words);
      TurnIntoCells(words);
      StoreEight(to, words[0]);
      StoreEight(to + kChunkDots, words[1]);
      StoreEight(to + 2 * kChunkDots, words[2]);
      StoreEight(to + 3 * kChunkDots, words[3]);
      from += 4 * kChunkBytes;
      to += 4 * kChunkDots;
    }
    TwoWords words;
    std::memcpy(&words, from, sizeof words);
    TurnIntoCells(words);
    StoreEight(to, words[0]);
    StoreEight(to + kChunkDots, words[1]);
    StoreSix(to + 2 * kChunkDots, CellsOf(LoadLittleEndian(from + 2 * kChunkBytes)));
  } else {
    for (int chunk = 0; chunk < kRowBytesRead / kChunkBytes; ++chunk) {
      StoreSix(to + kChunkDots * chunk, CellsOf(LoadLittleEndian(from + kChunkBytes * chunk)));
    }
  }
}

}  // namespace

// Machines with AVX2 work four words in one instruction; others two.
GAV_AVX2_CLONES void ShowFull(HerculesPage& page, const Picture& picture, std::int16_t x,
                              std::int16_t y) {
  const Origin origin = NearestOrigin(x, y, kFullViewOrigins);
  // Only the byte within the row counts: an odd x draws as x - 1.
  std::size_t source = static_cast<std::size_t>(origin.x / 2 + kPictureRowBytes * origin.y);
  std::size_t offset = 0;
  for (int row = 0; row < kRowsShown; ++row) {
    DrawRow(picture.data() + source, page.data() + offset);
    source += kPictureRowBytes;
    offset += kLineBytes;
    if (row % 2 == 0) {
      offset = offset >= kEvenWrap ? offset - kEvenWrap : offset + kEvenStep;
    } else {
      offset = offset >= kOddWrap ? offset - kOddWrap : offset + kOddStep;
    }
  }
}

}  // namespace gav
