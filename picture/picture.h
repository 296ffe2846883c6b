// The Picture: 256 x 256 pixels at eight grades, two pixels a byte.
//
//   byte 128 * row + column / 2
//   +---------+---------+
//   | 7 6 5 4 | 3 2 1 0 |   high nibble: even column (left pixel)
//   +---------+---------+   low nibble:  odd column (right pixel)
//
// A grade is the low three bits of a nibble, 0 black to 7 white; the fourth
// bit is clear in a well-formed picture. A ".PIC" file is these bytes in
// this order, with no header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gav {

inline constexpr std::size_t kPictureBytes = 32768;
inline constexpr int kPictureColumns = 256;
inline constexpr int kPictureRows = 256;
inline constexpr int kPictureRowBytes = 128;

using Picture = std::array<std::uint8_t, kPictureBytes>;

inline constexpr std::uint8_t Nibble(const Picture& picture, int column, int row) {
  const std::uint8_t byte = picture[kPictureRowBytes * row + column / 2];
  return (column % 2 == 0) ? byte >> 4 : byte & 0x0F;
}

inline constexpr int Grade(const Picture& picture, int column, int row) {
  return Nibble(picture, column, row) & 7;
}

// Writes a well-formed pixel: the grade's three bits, the fourth bit clear.
inline constexpr void SetGrade(Picture& picture, int column, int row, int grade) {
  std::uint8_t& byte = picture[static_cast<std::size_t>(kPictureRowBytes * row + column / 2)];
  const auto value = static_cast<std::uint8_t>(grade & 7);
  byte = (column % 2 == 0) ? static_cast<std::uint8_t>((byte & 0x0F) | value << 4)
                           : static_cast<std::uint8_t>((byte & 0xF0) | value);
}

}  // namespace gav
