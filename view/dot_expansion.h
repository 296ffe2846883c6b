// Dot for dot: each scan line of the page as one pixel a dot, a lit dot
// `kLit` and a dark one `kDark`, in any pixel type (the window's ARGB, an
// exported view's grey). The rows are scan lines as they are, or as many
// rows as a screen of the page's shape has, each the scan line under its
// centre. Nothing here scales across a line.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/pc/page.h"
#include "view/grey_image.h"

namespace gav {

// The eight pixels of each byte of a scan line, bit 7 the leftmost.
template <typename Pixel>
using ByteExpansion = std::array<std::array<Pixel, 8>, 256>;

template <typename Pixel, Pixel kLit, Pixel kDark>
constexpr ByteExpansion<Pixel> MakeByteExpansion() {
  ByteExpansion<Pixel> table{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto line_byte = static_cast<std::uint8_t>(byte);
    for (int dot = 0; dot < 8; ++dot) {
      table[static_cast<std::size_t>(byte)][static_cast<std::size_t>(dot)] =
          LineDotLit(&line_byte, dot) ? kLit : kDark;
    }
  }
  return table;
}

// Writes the kPageWidth pixels of the scan line whose first byte is `line_bytes`.
template <typename Pixel, Pixel kLit, Pixel kDark>
void ExpandLine(const std::uint8_t* line_bytes, Pixel* out) {
  static constexpr ByteExpansion<Pixel> kTable = MakeByteExpansion<Pixel, kLit, kDark>();
  for (int column = 0; column < kLineBytes; ++column) {
    const auto& eight = kTable[line_bytes[column]];
    std::copy(eight.begin(), eight.end(), out + 8 * column);
  }
}

inline constexpr std::uint8_t kLitGrey = 255;
inline constexpr std::uint8_t kDarkGrey = 0;

// The page kPageWidth pixels wide and `height` rows high (kPageHeight: one
// row a line), each row the scan line under its centre.
GreyImage DotForDotImage(const HerculesPage& page, int height);

}  // namespace gav
