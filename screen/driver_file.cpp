/*
 * Writes the Hercules driver file and checks one against the same layout. Header builds the fixed
 * part for both sides, so a change there alters what is written and what is accepted together. The
 * CRC covers all that precedes it.
 */
#include "screen/driver_file.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/pc/page.h"

namespace gav {

namespace {

// The length counts the seven characters and the closing 1Ah.
constexpr std::string_view kSignature{"GAV-DRV\x1A", 8};
constexpr std::string_view kName = "HERC";
constexpr std::uint8_t kDriverNumber = 7;
constexpr std::uint8_t kModes = 1;
constexpr std::uint16_t kVersion = 1;
constexpr std::uint8_t kBanks = 4;
constexpr std::uint8_t kBitsPerDot = 1;
constexpr std::uint16_t kSegment = 0xB000;
constexpr std::string_view kText =
    "Hercules monochrome graphics, 720 x 348 dots, page 0 at B000h\r\n";

// Must equal the number of bytes Header pushes, as the size check and the CRC position rest on it.
constexpr std::size_t kTextOffset = 30;
constexpr std::size_t kCrcBytes = 4;

void PutWord(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint32_t GetLong(std::span<const std::uint8_t> bytes, std::size_t at) {
  // Each byte is widened first; shifting a promoted int by 24 could reach its sign bit.
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Everything up to the text, the text and the CRC: the header is the one
// fixed part, compared as a whole.
std::vector<std::uint8_t> Header(std::size_t text_length) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kTextOffset + text_length + kCrcBytes);
  for (const char c : kSignature) bytes.push_back(static_cast<std::uint8_t>(c));
  for (const char c : kName) bytes.push_back(static_cast<std::uint8_t>(c));
  bytes.push_back(kDriverNumber);
  bytes.push_back(kModes);
  PutWord(bytes, kVersion);
  PutWord(bytes, kPageWidth);
  PutWord(bytes, kPageHeight);
  PutWord(bytes, kLineBytes);
  PutWord(bytes, static_cast<std::uint16_t>(kBankBytes));
  bytes.push_back(kBanks);
  bytes.push_back(kBitsPerDot);
  PutWord(bytes, kSegment);
  PutWord(bytes, static_cast<std::uint16_t>(text_length));
  return bytes;
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

std::vector<std::uint8_t> HercDriverFile() {
  std::vector<std::uint8_t> bytes = Header(kText.size());
  for (const char c : kText) bytes.push_back(static_cast<std::uint8_t>(c));
  const std::uint32_t crc = Crc32(bytes);
  // Low byte first, the order GetLong reads.
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  return bytes;
}

bool IsHercDriver(std::span<const std::uint8_t> file) {
  // The lower bound, 34 bytes, also makes the length field at 28 and 29 readable.
  if (file.size() < kTextOffset + kCrcBytes || file.size() > kDriverFileLimit) return false;
  const std::size_t text_length = file[28] | static_cast<std::size_t>(file[29]) << 8;
  // The shipped text has 63 bytes, so its file must have 30 + 63 + 4 = 97.
  if (file.size() != kTextOffset + text_length + kCrcBytes) return false;
  // Built with the file's own text length, so the text may differ from kText as long as the CRC
  // agrees.
  const std::vector<std::uint8_t> header = Header(text_length);
  if (!std::equal(header.begin(), header.end(), file.begin())) return false;
  const std::size_t crc_at = kTextOffset + text_length;
  return Crc32(file.first(crc_at)) == GetLong(file, crc_at);
}

}  // namespace gav
