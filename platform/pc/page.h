// The Hercules graphics page: 720 x 348 dots, one bit each, in 32768 bytes.
//
//   bank 0  0000h  scan lines 0, 4, 8, ... 344     90 bytes a line,
//   bank 1  2000h  scan lines 1, 5, 9, ... 345     87 lines a bank;
//   bank 2  4000h  scan lines 2, 6, 10, ... 346    bytes 7830..8191 of each
//   bank 3  6000h  scan lines 3, 7, 11, ... 347    bank are never shown
//
//   dot x of a line is bit 7 - x % 8 of its byte x / 8: bit 7 the leftmost
//   dot, a set bit a lit (white) dot
//
// The page fills a 4:3 screen, so a dot is about 1.55 times as tall as wide.
//
// The picture areas the views and the hard copy take, in picture pixels, and
// the origins that keep them inside the 256 x 256 picture:
//
//   full-screen view  240 x 232   x 0..17, y 0..24   (whole picture bytes:
//   window view       180 x 174   x 0..77, y 0..82    an odd x draws as x - 1)
//   hard copy         240 x 232   x 0..16, y 0..24
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace gav {

inline constexpr std::size_t kPageBytes = 32768;
using HerculesPage = std::array<std::uint8_t, kPageBytes>;

inline constexpr int kPageWidth = 720;
inline constexpr int kPageHeight = 348;
inline constexpr int kLineBytes = 90;
inline constexpr int kBanks = 4;
inline constexpr std::size_t kBankBytes = 8192;

inline constexpr std::size_t LineOffset(int line) {
  return kBankBytes * static_cast<std::size_t>(line % kBanks) +
         static_cast<std::size_t>(kLineBytes * (line / kBanks));
}

// Dot x of one scan line, given the line's first byte.
inline constexpr bool LineDotLit(const std::uint8_t* line_bytes, int x) {
  return (line_bytes[x / 8] >> (7 - x % 8)) & 1;
}

inline constexpr bool DotLit(const HerculesPage& page, int x, int line) {
  return LineDotLit(page.data() + LineOffset(line), x);
}

static_assert(kBanks * kBankBytes == kPageBytes);
static_assert(kLineBytes * 8 == kPageWidth && kPageHeight % kBanks == 0);
static_assert(LineOffset(347) + kLineBytes <= kPageBytes);
static_assert(LineOffset(344) + kLineBytes == 7830, "bank 0 ends at its 87th line");

// The screen's shape: the page fills a 4:3 area, whatever shows it.
inline constexpr int kScreenAspectWidth = 4;
inline constexpr int kScreenAspectHeight = 3;

// Every view of the page at that shape (the window, the terminal's frames,
// gavtool's exported views) places the dots by one nearest-neighbour rule:
// each output pixel shows the dot, and each output row the scan line, under
// its centre. At 720 x 540 that doubles the same 192 of the 348 scan lines
// everywhere. (The window leaves the stretch to SDL's software renderer,
// whose nearest-neighbour scaling samples at pixel centres too.)
//
// The source sample (dot or scan line, 0 to source_count - 1) under the
// centre of output sample `index` (0 to count - 1) of a stretch from
// source_count samples to count.
constexpr int NearestSource(int index, int count, int source_count) {
  return static_cast<int>((2LL * index + 1) * source_count / (2LL * count));
}

static_assert(NearestSource(0, 540, 348) == 0);
static_assert(NearestSource(539, 540, 348) == 347);
static_assert(NearestSource(1, 540, 348) == 0 && NearestSource(2, 540, 348) == 1);

struct PictureArea {
  int columns;
  int rows;
};

inline constexpr PictureArea kShownArea{240, 232};
inline constexpr PictureArea kWindowArea{180, 174};

// The largest origin an area may have; the smallest is (0, 0).
struct OriginRange {
  std::int16_t last_x;
  std::int16_t last_y;
};

inline constexpr OriginRange kFullViewOrigins{17, 24};
inline constexpr OriginRange kWindowViewOrigins{77, 82};
inline constexpr OriginRange kHardCopyOrigins{16, 24};

struct Origin {
  std::int16_t x;
  std::int16_t y;
};

// An origin outside the range is taken as the nearest one inside it, so no
// view or copy reads past a row or past the picture.
inline constexpr Origin NearestOrigin(std::int16_t x, std::int16_t y, OriginRange range) {
  return Origin{std::clamp<std::int16_t>(x, 0, range.last_x),
                std::clamp<std::int16_t>(y, 0, range.last_y)};
}

}  // namespace gav
