/*
 * Walks a JPEG's segments to the first Exif one and reads the orientation from the TIFF directory
 * inside it. JpegExifOrientation passes the bytes after the Exif name to TiffOrientation, which
 * reads them through TiffBytes in the byte order the header gives. Whatever is missing, cut short
 * or out of range ends as 1, so callers need no error path.
 */
#include "tools/gavtool/exif_orientation.h"

#include <cstddef>
#include <cstring>

namespace gav::tool {
namespace {

constexpr int kAsStored = 1;
constexpr int kLastOrientation = 8;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr int kApp1 = 0xE1;
constexpr int kStartOfScan = 0xDA;
constexpr int kEndOfImage = 0xD9;
constexpr char kExifName[] = {'E', 'x', 'i', 'f', 0, 0};

// The TIFF structure inside the Exif block, in the byte order its header says.
class TiffBytes {
 public:
  TiffBytes(std::span<const std::uint8_t> bytes, bool big_endian)
      : bytes_(bytes), big_endian_(big_endian) {}

  bool Has(std::size_t offset, std::size_t count) const {
    // Subtracts rather than adding offset and count, whose sum could wrap; the first test keeps
    // the subtraction from going below zero.
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  // Has(offset, 2) and Has(offset, 4) must hold.
  std::uint16_t Short(std::size_t offset) const {
    const unsigned first = bytes_[offset];
    const unsigned second = bytes_[offset + 1];
    // The bytes 01 12 make 0x0112 in big-endian order, and 12 01 make the same number in
    // little-endian order.
    return static_cast<std::uint16_t>(big_endian_ ? first << 8 | second : second << 8 | first);
  }
  std::uint32_t Long(std::size_t offset) const {
    const std::uint32_t first = Short(offset);
    const std::uint32_t second = Short(offset + 2);
    return big_endian_ ? first << 16 | second : second << 16 | first;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool big_endian_;
};

// The orientation IFD0 of an Exif block's TIFF structure gives.
int TiffOrientation(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return kAsStored;
  const bool little = tiff[0] == 'I' && tiff[1] == 'I';
  const bool big = tiff[0] == 'M' && tiff[1] == 'M';
  if (!little && !big) return kAsStored;
  const TiffBytes in(tiff, big);
  if (in.Short(2) != 42) return kAsStored;
  const std::size_t directory = in.Long(4);
  if (!in.Has(directory, 2)) return kAsStored;
  const std::size_t entries = in.Short(directory);
  constexpr std::size_t kEntryBytes = 12;
  for (std::size_t index = 0; index < entries; ++index) {
    const std::size_t entry = directory + 2 + index * kEntryBytes;
    if (!in.Has(entry, kEntryBytes)) return kAsStored;
    if (in.Short(entry) != kOrientationTag) continue;
    if (in.Short(entry + 2) != kShortType || in.Long(entry + 4) != 1) return kAsStored;
    // A SHORT fills the first two of the entry's four value bytes in either byte order, so it is
    // read as a Short and not as a Long.
    const int orientation = in.Short(entry + 8);
    return orientation >= kAsStored && orientation <= kLastOrientation ? orientation : kAsStored;
  }
  return kAsStored;
}

}  // namespace

int JpegExifOrientation(std::span<const std::uint8_t> jpeg) {
  std::size_t at = 2;  // past SOI
  while (at + 4 <= jpeg.size()) {
    if (jpeg[at] != 0xFF) return kAsStored;
    const int code = jpeg[at + 1];
    if (code == 0xFF) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (code == kStartOfScan || code == kEndOfImage) return kAsStored;
    // Restart markers and TEM stand alone: no length follows them.
    if ((code >= 0xD0 && code <= 0xD7) || code == 0x01) {
      at += 2;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
    // The length counts its own two bytes but not the marker's: 16 means 14 bytes of content and a
    // step of 18. Below 2, length - 2 would wrap.
    if (length < 2 || length > jpeg.size() - at - 2) return kAsStored;
    const std::span<const std::uint8_t> segment = jpeg.subspan(at + 4, length - 2);
    if (code == kApp1 && segment.size() >= sizeof kExifName &&
        std::memcmp(segment.data(), kExifName, sizeof kExifName) == 0)
      return TiffOrientation(segment.subspan(sizeof kExifName));
    at += 2 + length;
  }
  return kAsStored;
}

}  // namespace gav::tool
