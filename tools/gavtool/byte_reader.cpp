/*
 * Hands a decoder bytes out of one fixed buffer, where at_ to end_ marks what has come from the
 * source but is not yet taken. Taking bytes moves at_ up; once the two meet, Fill starts the
 * buffer again from its front, so it may only run when nothing is left.
 */
#include "tools/gavtool/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace gav::tool {

bool ByteReader::Fill() {
  at_ = 0;
  end_ = source_.Read(buffer_.data(), buffer_.size());
  return end_ > 0;
}

std::span<const std::uint8_t> ByteReader::Ahead(std::size_t count) {
  count = std::min(count, buffer_.size());
  // With 3 bytes left and 8 asked for, the 3 move to the front and reading goes on behind them;
  // memmove, because the two ranges can overlap.
  if (end_ - at_ < count) {
    std::memmove(buffer_.data(), buffer_.data() + at_, end_ - at_);
    end_ -= at_;
    at_ = 0;
    while (end_ < count) {
      const std::size_t got = source_.Read(buffer_.data() + end_, buffer_.size() - end_);
      if (got == 0) break;
      end_ += got;
    }
  }
  return {buffer_.data() + at_, std::min(count, end_ - at_)};
}

std::size_t ByteReader::Read(std::uint8_t* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    if (at_ == end_ && !Fill()) break;
    const std::size_t part = std::min(count - done, end_ - at_);
    std::memcpy(out + done, buffer_.data() + at_, part);
    at_ += part;
    done += part;
  }
  return done;
}

bool ByteReader::Skip(std::size_t count) {
  while (count > 0) {
    if (at_ == end_ && !Fill()) return false;
    const std::size_t part = std::min(count, end_ - at_);
    at_ += part;
    count -= part;
  }
  return true;
}

std::vector<std::uint8_t> ByteReader::ReadToEnd() {
  std::vector<std::uint8_t> bytes(buffer_.begin() + static_cast<std::ptrdiff_t>(at_),
                                  buffer_.begin() + static_cast<std::ptrdiff_t>(end_));
  at_ = end_;
  while (Fill()) {
    bytes.insert(bytes.end(), buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(end_));
    at_ = end_;
  }
  return bytes;
}

}  // namespace gav::tool
