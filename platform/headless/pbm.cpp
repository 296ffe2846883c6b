/*
 * Converts between the page's memory layout and P4 bytes. Both directions walk the scan lines
 * through LineOffset and flip each byte, so decoding an encoded page restores its shown dots.
 * ReadPbmFrame only loads the file and leaves the format checks to DecodePbm, whose offset
 * ReadNumber advances through the header.
 */
#include "platform/headless/pbm.h"

#include <fstream>
#include <iterator>
#include <string_view>

namespace gav {

namespace {

constexpr std::string_view kHeader = "P4\n720 348\n";
constexpr std::size_t kRowBytes = kLineBytes;

bool IsSpace(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the header's next number, skipping blanks and # comments before it.
std::optional<int> ReadNumber(std::span<const std::uint8_t> bytes, std::size_t& at) {
  while (at < bytes.size()) {
    if (IsSpace(bytes[at])) {
      ++at;
    } else if (bytes[at] == '#') {
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    } else {
      break;
    }
  }
  int value = 0;
  std::size_t digits = 0;
  // Six digits at most keep the value within int; further digits stay unread, so 7200000 gives
  // 720000.
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && digits < 6) {
    value = value * 10 + (bytes[at] - '0');
    ++at;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::uint8_t> EncodePbm(const HerculesPage& page) {
  std::vector<std::uint8_t> bytes(kHeader.begin(), kHeader.end());
  bytes.reserve(kHeader.size() + kRowBytes * kPageHeight);
  for (int line = 0; line < kPageHeight; ++line) {
    const std::size_t offset = LineOffset(line);
    for (std::size_t i = 0; i < kRowBytes; ++i) {
      // The complement is computed as an int, and the cast keeps its low byte: 80h becomes 7Fh.
      bytes.push_back(static_cast<std::uint8_t>(~page[offset + i]));
    }
  }
  return bytes;
}

std::optional<HerculesPage> DecodePbm(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '4') return std::nullopt;
  std::size_t at = 2;
  const std::optional<int> width = ReadNumber(bytes, at);
  const std::optional<int> height = ReadNumber(bytes, at);
  // An empty optional equals no number, so a missing width or height is refused here too.
  if (width != kPageWidth || height != kPageHeight) return std::nullopt;
  // Exactly one blank ends the header.
  if (at >= bytes.size() || !IsSpace(bytes[at])) return std::nullopt;
  // Skipping more blanks would eat picture data, since a first byte of 20h is a valid row of dots.
  ++at;
  // The offset is never past the end here, so the subtraction cannot wrap. Bytes after the last
  // row are ignored.
  if (bytes.size() - at < kRowBytes * kPageHeight) return std::nullopt;
  HerculesPage page{};
  for (int line = 0; line < kPageHeight; ++line) {
    const std::size_t offset = LineOffset(line);
    for (std::size_t i = 0; i < kRowBytes; ++i) {
      page[offset + i] = static_cast<std::uint8_t>(~bytes[at++]);
    }
  }
  return page;
}

std::optional<HerculesPage> ReadPbmFrame(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  return DecodePbm(bytes);
}

}  // namespace gav
