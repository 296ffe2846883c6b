// The pictures tests make for themselves: one grade byte everywhere, or a
// scattered picture whose every byte is two grades drawn from a fixed
// sequence, so that no two window origins or bands give the same page and a
// byte moved or lost shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace gav::testing {

inline Picture FilledPicture(std::uint8_t byte) {
  Picture picture;
  picture.fill(byte);
  return picture;
}

// A linear congruential sequence (multiplier 1103515245, increment 12345)
// from 12345 + `salt`; bits 16 to 22 of each state, masked to two grades.
inline Picture ScatteredPicture(std::uint8_t salt = 0) {
  Picture picture{};
  std::uint32_t state = 12345U + salt;
  for (std::uint8_t& byte : picture) {
    state = state * 1103515245U + 12345U;
    byte = static_cast<std::uint8_t>((state >> 16) & 0x77);
  }
  return picture;
}

inline std::vector<std::uint8_t> BytesOf(const Picture& picture) {
  return {picture.begin(), picture.end()};
}

// The bytes as a picture; a short file's missing bytes are 0.
inline Picture PictureFrom(const std::vector<std::uint8_t>& bytes) {
  Picture picture{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), picture.size()), picture.begin());
  return picture;
}

}  // namespace gav::testing
