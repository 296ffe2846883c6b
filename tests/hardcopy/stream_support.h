// Pictures and stream helpers shared by the hard-copy tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <sstream>
#include <vector>

#include "picture/picture.h"
#include "tests/support/fixture_pictures.h"

namespace gav::testing {

using Bytes = std::vector<std::uint8_t>;

// White but for column 0, where row r has grade r mod 8.
inline Picture ColumnZeroPicture() {
  Picture picture = FilledPicture(0x77);
  for (int row = 0; row < 256; ++row)
    picture[128 * row] = static_cast<std::uint8_t>((row % 8) * 16 + 7);
  return picture;
}

inline void Append(Bytes& stream, std::initializer_list<std::uint8_t> bytes) {
  stream.insert(stream.end(), bytes);
}

// The stream a uniform picture gives: every band the same n column bytes,
// repeating the pixel's four, or CR LF alone when n is 0.
inline Bytes UniformStream(std::uint8_t spacing, int bands, std::array<std::uint8_t, 4> pixel,
                           int count) {
  Bytes stream = {0x1B, 0x33, spacing};
  for (int band = 0; band < bands; ++band) {
    if (count > 0) {
      Append(stream, {0x1B, 0x4C, static_cast<std::uint8_t>(count & 0xFF),
                      static_cast<std::uint8_t>(count >> 8)});
      for (int index = 0; index < count; ++index) stream.push_back(pixel[index % 4]);
    }
    Append(stream, {0x0D, 0x0A});
  }
  Append(stream, {0x1B, 0x32});
  return stream;
}

// Equal streams, or the first offset where they part.
inline ::testing::AssertionResult SameStream(std::span<const std::uint8_t> expected,
                                             std::span<const std::uint8_t> actual) {
  const std::size_t common = std::min(expected.size(), actual.size());
  for (std::size_t offset = 0; offset < common; ++offset) {
    if (expected[offset] != actual[offset]) {
      std::ostringstream message;
      message << "first difference at offset " << offset << ": expected 0x" << std::hex
              << int{expected[offset]} << ", got 0x" << int{actual[offset]};
      return ::testing::AssertionFailure() << message.str();
    }
  }
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure()
           << "streams agree up to offset " << common << " but are " << expected.size() << " and "
           << actual.size() << " bytes long";
  return ::testing::AssertionSuccess();
}

// The stream cut into bands after the 3-byte line spacing command: each band
// ends with its CR LF; the closing ESC 2, when present, is left in `tail`.
struct SplitStream {
  Bytes head;
  std::vector<Bytes> bands;
  Bytes tail;
};

inline SplitStream Split(const Bytes& stream) {
  SplitStream split;
  std::size_t offset = std::min<std::size_t>(3, stream.size());
  split.head.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(offset));
  while (offset < stream.size()) {
    if (stream.size() - offset == 2 && stream[offset] == 0x1B && stream[offset + 1] == 0x32) {
      split.tail = {0x1B, 0x32};
      break;
    }
    Bytes band;
    if (stream[offset] == 0x1B && offset + 4 <= stream.size()) {
      const std::size_t count = stream[offset + 2] + 256u * stream[offset + 3];
      const std::size_t end = std::min(stream.size(), offset + 4 + count);
      band.assign(stream.begin() + static_cast<std::ptrdiff_t>(offset),
                  stream.begin() + static_cast<std::ptrdiff_t>(end));
      offset = end;
    }
    const std::size_t end = std::min(stream.size(), offset + 2);
    band.insert(band.end(), stream.begin() + static_cast<std::ptrdiff_t>(offset),
                stream.begin() + static_cast<std::ptrdiff_t>(end));
    offset = end;
    split.bands.push_back(band);
  }
  return split;
}

}  // namespace gav::testing
