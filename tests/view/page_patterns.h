// Pages to draw from in the tests of the page's pixels: single dots lit by
// hand, every n-th column lit, and noise from a seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

#include "platform/pc/page.h"

namespace gav::testing {

inline void Light(HerculesPage& page, int x, int line) {
  page[LineOffset(line) + static_cast<std::size_t>(x / 8)] |=
      static_cast<std::uint8_t>(0x80 >> (x % 8));
}

inline HerculesPage Columns(int period) {
  HerculesPage page{};
  for (int line = 0; line < kPageHeight; ++line) {
    for (int x = 0; x < kPageWidth; x += period) Light(page, x, line);
  }
  return page;
}

inline HerculesPage NoisePage(unsigned seed) {
  HerculesPage page{};
  std::mt19937 random(seed);
  for (int line = 0; line < kPageHeight; ++line) {
    for (int column = 0; column < kLineBytes; ++column) {
      page[LineOffset(line) + static_cast<std::size_t>(column)] =
          static_cast<std::uint8_t>(random());
    }
  }
  return page;
}

}  // namespace gav::testing
