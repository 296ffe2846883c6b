// A buffer over a ByteSource for the decoders: a byte at a time, runs of
// bytes, a look at what comes next without taking it, or all the rest.
//
// The source is read in blocks of at most kBlockBytes as the decoder asks,
// so a decoder that stops where its image ends leaves the rest of a pipe
// unread, but for what the last block took. It never seeks: a format whose
// parts lie anywhere in the file (TIFF) takes the rest whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/gavtool/byte_source.h"

namespace gav::tool {

class ByteReader {
 public:
  static constexpr std::size_t kBlockBytes = 65536;

  explicit ByteReader(ByteSource& source) : source_(source), buffer_(kBlockBytes) {}

  // The next `count` bytes (at most kBlockBytes; fewer only where the
  // stream ends), still to be read.
  std::span<const std::uint8_t> Ahead(std::size_t count);

  // The next byte, or -1 at the end.
  int Peek() {
    if (at_ == end_ && !Fill()) return -1;
    return buffer_[at_];
  }
  int Get() {
    const int byte = Peek();
    if (byte >= 0) ++at_;
    return byte;
  }

  // Up to `count` bytes into `out`; fewer only where the stream ends.
  std::size_t Read(std::uint8_t* out, std::size_t count);
  // False when the stream ends first.
  bool ReadExact(std::uint8_t* out, std::size_t count) { return Read(out, count) == count; }
  // Passes over `count` bytes without keeping them; false when the stream ends first.
  bool Skip(std::size_t count);
  // Everything still to be read.
  std::vector<std::uint8_t> ReadToEnd();

 private:
  // Refills the emptied buffer; false at the end.
  bool Fill();

  ByteSource& source_;
  std::vector<std::uint8_t> buffer_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
};

}  // namespace gav::tool
