// The status byte of printer 0 (LPT1), as the BIOS printer service reads it.
//
//   bit  7         6            5             4          3          2 1   0
//        not busy  acknowledge  out of paper  selected   I/O error  - -   time-out
//
// The readiness test reads bit 3 alone.
#pragma once

#include <cstdint>

namespace gav::pc {

inline constexpr std::uint8_t kStatusIoError = 0x08;
inline constexpr std::uint8_t kStatusSelected = 0x10;
inline constexpr std::uint8_t kStatusOutOfPaper = 0x20;
inline constexpr std::uint8_t kStatusNotBusy = 0x80;

// A printer that is on line and waiting for bytes.
inline constexpr std::uint8_t kStatusReady = kStatusNotBusy | kStatusSelected;
// No printer answering: the I/O error bit alone.
inline constexpr std::uint8_t kStatusNoPrinter = kStatusIoError;
// Out of paper: the printer also raises its error line.
inline constexpr std::uint8_t kStatusPaperOut = kStatusOutOfPaper | kStatusIoError;

inline constexpr int kIoErrorBit = 3;
static_assert(kStatusIoError == 1 << kIoErrorBit);
static_assert(kStatusReady == 0x90 && kStatusNoPrinter == 0x08 && kStatusPaperOut == 0x28);

}  // namespace gav::pc
