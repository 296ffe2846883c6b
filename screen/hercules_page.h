// The Hercules graphics page: 720 x 348 dots, one bit each.
//
//   scan line y lives in bank y % 4 at 8192 * (y % 4) + 90 * (y / 4)
//   dot x is bit 7 - x % 8 of byte x / 8 of its line (bit 7 leftmost)
//   bytes 7830..8191 of each bank are past its 87 lines and never shown
#pragma once

#include <cstddef>

#include "platform/display.h"

namespace gav {

using HerculesPage = VideoPage;

inline constexpr int kPageWidth = 720;
inline constexpr int kPageHeight = 348;
inline constexpr int kLineBytes = 90;
inline constexpr std::size_t kBankBytes = 8192;

inline constexpr std::size_t LineOffset(int line) {
  return kBankBytes * static_cast<std::size_t>(line % 4) +
         static_cast<std::size_t>(kLineBytes * (line / 4));
}

inline constexpr bool DotLit(const HerculesPage& page, int x, int line) {
  return (page[LineOffset(line) + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
}

static_assert(sizeof(HerculesPage) == 32768);
static_assert(LineOffset(347) + kLineBytes <= kPageBytes);

}  // namespace gav
