#include "screen/show_window.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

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
// nibble left), so each page byte follows from one picture byte alone. Each
// dot of a cell line lights from one grade up (checked below), so the table
// comes down to those grades. Whether g >= k is bit 3 of g + (8 - k); no sum
// carries out of its nibble, so a 64-bit word works eight picture bytes at
// once, and a vector of words more, with no look-up.
using Word = std::uint64_t;
using FourWords = Word __attribute__((vector_size(32)));

constexpr int kCellDots = 4;
constexpr int kNeverLit = 8;

constexpr bool DotLitInTable(int line, int grade, int dot) {
  return (ScreenCellTable[static_cast<std::size_t>(8 * line + grade)] >> (kCellDots - 1 - dot)) & 1;
}

// The lowest grade that lights dot `dot` (0 leftmost) of cell line `line`
// (0 top, 1 bottom); kNeverLit for a dot no grade lights.
constexpr int LightsFrom(int line, int dot) {
  for (int grade = 0; grade < 8; ++grade) {
    if (DotLitInTable(line, grade, dot)) return grade;
  }
  return kNeverLit;
}

constexpr bool EveryDotStaysLitFromItsGradeUp() {
  for (int line = 0; line < 2; ++line) {
    for (int dot = 0; dot < kCellDots; ++dot) {
      for (int grade = 0; grade < 8; ++grade) {
        if (DotLitInTable(line, grade, dot) != (grade >= LightsFrom(line, dot))) return false;
      }
    }
  }
  return true;
}
static_assert(EveryDotStaysLitFromItsGradeUp());

constexpr Word kEveryByte = 0x0101010101010101;
constexpr Word kGradeBits = 0x77 * kEveryByte;
constexpr Word kDotBits = 0x88 * kEveryByte;

// For each dot of a cell line: added to a grade, puts g >= k into the
// nibble's bit 3 (nothing ever, for a dot no grade lights).
using LineThresholds = std::array<Word, kCellDots>;
constexpr LineThresholds ThresholdsOf(int line) {
  LineThresholds thresholds{};
  for (int dot = 0; dot < kCellDots; ++dot) {
    thresholds[static_cast<std::size_t>(dot)] =
        static_cast<Word>(0x11 * (8 - LightsFrom(line, dot))) * kEveryByte;
  }
  return thresholds;
}
constexpr LineThresholds kTopThresholds = ThresholdsOf(0);
constexpr LineThresholds kBottomThresholds = ThresholdsOf(1);

// One dot of a cell line in every byte, where some grade lights it.
template <const LineThresholds& kThresholds, int kDot, typename Words>
[[gnu::always_inline]] constexpr void DrawDot(const Words& grades, Words& line) {
  constexpr Word kThreshold = kThresholds[kDot];
  if constexpr (kThreshold != 0) line |= (kDotBits & (grades + kThreshold)) >> kDot;
}

template <const LineThresholds& kThresholds, typename Words, int... kDot>
[[gnu::always_inline]] constexpr void DrawLine(const Words& grades, Words& line,
                                               std::integer_sequence<int, kDot...>) {
  line = grades & 0;
  (DrawDot<kThresholds, kDot>(grades, line), ...);
}

// The low three bits of a nibble are its grade, as in the other views: a
// nibble of 8 to 15 shows as grade 0 to 7. (Vectors go by reference: passing
// them by value would change with the instruction set.)
template <typename Words>
[[gnu::always_inline]] constexpr void Draw(const Words& bytes, Words& top, Words& bottom) {
  const Words grades = bytes & kGradeBits;
  DrawLine<kTopThresholds>(grades, top, std::make_integer_sequence<int, kCellDots>{});
  DrawLine<kBottomThresholds>(grades, bottom, std::make_integer_sequence<int, kCellDots>{});
}

// Two picture bytes, the lowest and the highest of a word, drawn as the
// table says (no carry crosses from byte to byte).
constexpr bool WordsDrawTheTable() {
  for (int byte = 0; byte < 256; ++byte) {
    const int left = (byte >> 4) & 7;
    const int right = byte & 7;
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
static_assert(WordsDrawTheTable());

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
