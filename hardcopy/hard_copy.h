// HardCopy: the 240 x 232 area as ESC/P bit-image bands in mode 1, 2 or 3.
//
//   1Bh 33h s                   line spacing s/216 inch (0Bh mode 1, 17h else)
//   per band: [1Bh 4Ch nL nH  n column bytes]  0Dh 0Ah  (abort test)
//   1Bh 32h                     line spacing back to 1/6 inch
//
// Column byte: bit 7 the top pin. Mode 3 draws every dot from RandomVariant,
// whose state DitherSeed outlives every call.
#pragma once

#include <cstdint>
#include <span>

#include "picture/picture.h"
#include "platform/printer.h"
#include "runtime/console_io.h"

namespace gav {

inline constexpr int kBandBufferBytes = 960;

struct HardCopyDevices {
  PrinterPort& printer;
  ConsolePort console;  // the abort test's key reads
};

void HardCopy(const Picture& picture, std::int16_t x, std::int16_t y, std::int16_t mode,
              std::uint32_t& DitherSeed, HardCopyDevices devices);
void SendBand(PrinterPort& printer, std::span<const std::uint8_t> buffer, std::int16_t length);
std::int16_t RandomVariant(std::uint32_t& DitherSeed);

}  // namespace gav
