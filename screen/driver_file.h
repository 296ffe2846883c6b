// HERC.BGI: the driver file the graphics library needs for the Hercules page.
//
//   offset  size  content
//   0       8     signature "GAV-DRV" 1Ah
//   8       4     driver name "HERC"
//   12      1     driver number 7
//   13      1     number of modes 1
//   14      2     format version 1
//   16      2     dots a line 720
//   18      2     scan lines 348
//   20      2     bytes a line 90
//   22      2     bytes a bank 8192
//   24      1     banks 4
//   25      1     bits a dot 1
//   26      2     video segment B000h
//   28      2     text length n
//   30      n     a line of text saying what the file is, ending CR LF
//   30 + n  4     CRC-32 of bytes 0 to 29 + n
// Numbers are little-endian. docs/driver-file.md describes the format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gav {

// The library refuses a driver file longer than this.
inline constexpr std::size_t kDriverFileLimit = 15360;

// The bytes of the one driver file gav ships.
std::vector<std::uint8_t> HercDriverFile();

// True when the bytes are a complete, undamaged Hercules driver file.
bool IsHercDriver(std::span<const std::uint8_t> file);

// CRC-32 as in zlib and PNG (polynomial EDB88320h, reflected, inverted).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace gav
