// Writes BMP files byte by byte from the format's layout, for the import tests.
#pragma once

#include <cstdint>
#include <vector>

namespace gav::testing {

// `value` as `size` bytes, little-endian.
inline void Le(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A BMP with a 40-byte header (or `header` bytes, zero-filled past 40), then
// `extra` (masks or palette), then the pixel data.
inline std::vector<std::uint8_t> Bmp(int width, int height, int bits, std::uint32_t compression,
                                     const std::vector<std::uint8_t>& extra,
                                     const std::vector<std::uint8_t>& data,
                                     std::uint32_t header = 40, std::uint32_t colours = 0) {
  std::vector<std::uint8_t> bytes{'B', 'M'};
  const std::uint32_t offset = 14 + header + static_cast<std::uint32_t>(extra.size());
  Le(bytes, offset + static_cast<std::uint32_t>(data.size()), 4);
  Le(bytes, 0, 4);
  Le(bytes, offset, 4);
  Le(bytes, header, 4);
  Le(bytes, static_cast<std::uint32_t>(width), 4);
  Le(bytes, static_cast<std::uint32_t>(height), 4);
  Le(bytes, 1, 2);
  Le(bytes, static_cast<std::uint32_t>(bits), 2);
  Le(bytes, compression, 4);
  Le(bytes, static_cast<std::uint32_t>(data.size()), 4);
  Le(bytes, 2835, 4);
  Le(bytes, 2835, 4);
  Le(bytes, colours, 4);
  Le(bytes, 0, 4);
  bytes.resize(14 + header, 0);
  bytes.insert(bytes.end(), extra.begin(), extra.end());
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

}  // namespace gav::testing
