// The hard copy of a black picture (every nibble grade 0) in mode 1, built by
// hand from the ESC/P layout, and the ways a cut or lost stream may look.
//
//   1Bh 33h 0Bh                                  line spacing 11/216 inch
//   116 bands of: 1Bh 4Ch C0h 03h                960 columns of graphics
//                 240 times F0h F0h F0h F0h      four print columns a pixel
//                 0Dh 0Ah
//   1Bh 32h                                      line spacing back to 1/6 inch
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gav::testing {

inline constexpr std::size_t kBlackBandBytes = 4 + 960 + 2;
inline constexpr std::size_t kBlackBands = 116;
inline constexpr std::size_t kBlackMode1Bytes = 3 + kBlackBands * kBlackBandBytes + 2;
static_assert(kBlackMode1Bytes == 112061);

inline std::vector<std::uint8_t> BlackBand() {
  std::vector<std::uint8_t> band = {0x1B, 0x4C, 0xC0, 0x03};
  band.insert(band.end(), 960, 0xF0);
  band.insert(band.end(), {0x0D, 0x0A});
  return band;
}

inline std::vector<std::uint8_t> BlackMode1Stream() {
  std::vector<std::uint8_t> stream = {0x1B, 0x33, 0x0B};
  const std::vector<std::uint8_t> band = BlackBand();
  for (std::size_t b = 0; b < kBlackBands; ++b)
    stream.insert(stream.end(), band.begin(), band.end());
  stream.insert(stream.end(), {0x1B, 0x32});
  return stream;
}

// How many whole bands follow the line spacing command when the stream is
// exactly that command and whole bands (a copy a break cut short); -1 if not.
inline int WholeBlackBands(const std::vector<std::uint8_t>& stream) {
  const std::vector<std::uint8_t> whole = BlackMode1Stream();
  const std::size_t bands_bytes = stream.size() < 3 ? 0 : stream.size() - 3;
  if (stream.size() < 3 || bands_bytes % kBlackBandBytes != 0 || stream.size() > whole.size() - 2 ||
      !std::equal(stream.begin(), stream.end(), whole.begin()))
    return -1;
  return static_cast<int>(bands_bytes / kBlackBandBytes);
}

// True when the stream is the beginning of the whole copy, cut anywhere.
inline bool StartsTheBlackStream(const std::vector<std::uint8_t>& stream) {
  const std::vector<std::uint8_t> whole = BlackMode1Stream();
  return stream.size() <= whole.size() && std::equal(stream.begin(), stream.end(), whole.begin());
}

}  // namespace gav::testing
