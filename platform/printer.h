// Printer 0 (LPT1) as the BIOS printer service offers it.
//
// Status byte bits: 0 time-out, 3 I/O error, 4 selected, 5 out of paper,
// 6 acknowledge, 7 not busy.
#pragma once

#include <cstdint>

namespace gav {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Reads the status byte.
  virtual std::uint8_t ReadStatus() = 0;
  // A hard copy begins: the channel is opened.
  virtual void Open() = 0;
  // Hands one byte to the printer; returns the status after it.
  virtual std::uint8_t PrintCharacter(std::uint8_t byte) = 0;
  // The hard copy has ended: the channel is closed.
  virtual void Close() = 0;
};

}  // namespace gav
