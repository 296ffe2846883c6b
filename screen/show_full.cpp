#include "screen/show_full.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace gav {

namespace {

// Eight picture bytes are sixteen pixels, which become 48 dots: six page
// bytes. The work goes on all sixteen nibbles of a 64-bit word at once.
//
//   nibble      b3 b2 b1 b0      (b3 and b0 play no part)
//   cell           b2 b1 b2      left, middle, right dot
//
// First every nibble turns into its cell in place, then the 3-bit cells are
// packed together in four halving steps: nibble pairs into 6 bits, byte pairs
// into 12, 16-bit pairs into 24 and 32-bit pairs into 48.
constexpr int kChunkBytes = 8;
constexpr int kChunkDots = 6;
constexpr int kChunksPerRow = 15;
constexpr int kRowsShown = 232;
constexpr int kPictureRowTail = kPictureRowBytes - kChunksPerRow * kChunkBytes;

static_assert(kChunksPerRow * kChunkDots == kLineBytes);

constexpr std::uint64_t CellsOf(std::uint64_t pixels) {
  std::uint64_t cells = (pixels & 0x6666666666666666) | ((pixels >> 2) & 0x1111111111111111);
  cells = (cells & 0x0707070707070707) | ((cells >> 1) & 0x3838383838383838);
  cells = (cells & 0x003F003F003F003F) | ((cells >> 2) & 0x0FC00FC00FC00FC0);
  cells = (cells & 0x00000FFF00000FFF) | ((cells >> 4) & 0x00FFF00000FFF000);
  cells = (cells & 0x0000000000FFFFFF) | ((cells >> 8) & 0x0000FFFFFF000000);
  return cells;
}

// The first group of the byte table: 01 23 45 67 gives 01 2B 7F.
static_assert(CellsOf(0x0123456700000000) >> 24 == 0x012B7F);
static_assert(CellsOf(0x8FF89EE976543210) == 0x1F81F8FED480);

// Page offset steps: one scan line down after an even row, two after an odd
// one, through the four interleaved banks.
constexpr std::size_t kEvenWrap = 0x6000;
constexpr std::size_t kEvenStep = 0x2000 - kLineBytes;  // 1FA6h
constexpr std::size_t kOddWrap = 0x4000;
constexpr std::size_t kOddStep = 0x4000 - kLineBytes;  // 3FA6h

// Picture bytes in reading order as one number, the first byte highest.
std::uint64_t LoadBigEndian(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// The low 48 bits as six page bytes, the highest first.
void StoreSixBytes(std::uint8_t* bytes, std::uint64_t cells) {
  std::uint64_t word = cells << 16;
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, kChunkDots);
}

}  // namespace

void ShowFull(HerculesPage& page, const Picture& pic, std::int16_t x, std::int16_t y) {
  std::size_t source =
      (static_cast<std::uint16_t>(x) >> 1) + static_cast<std::size_t>(kPictureRowBytes * y);
  std::size_t offset = 0;
  for (int row = 0; row < kRowsShown; ++row) {
    for (int chunk = 0; chunk < kChunksPerRow; ++chunk) {
      StoreSixBytes(page.data() + offset, CellsOf(LoadBigEndian(pic.data() + source)));
      source += kChunkBytes;
      offset += kChunkDots;
    }
    source += kPictureRowTail;
    if (row % 2 == 0) {
      offset = offset >= kEvenWrap ? offset - kEvenWrap : offset + kEvenStep;
    } else {
      offset = offset >= kOddWrap ? offset - kOddWrap : offset + kOddStep;
    }
  }
}

}  // namespace gav
