#include "hardcopy/printer_channel.h"

#include "platform/pc/printer_status.h"

namespace gav {

namespace {

constexpr unsigned kAlertHertz = 1500;
constexpr unsigned kAlertMilliseconds = 50;

}  // namespace

void PrinterSend(PrinterPort& printer, std::uint8_t byte) {
  // The status after each byte is dropped: a failing printer goes unnoticed
  // until the next readiness test.
  static_cast<void>(printer.PrintCharacter(byte));
}

bool PrinterReady(PrinterPort& printer, std::uint8_t& PrinterErrorBit) {
  const std::uint8_t status = printer.ReadStatus();
  PrinterErrorBit = static_cast<std::uint8_t>((status & pc::kStatusIoError) >> pc::kIoErrorBit);
  return PrinterErrorBit == 0;
}

void Alert(Speaker& speaker) {
  //   tone 50 ms | silence 50 ms | tone 50 ms   (no pause after the second)
  speaker.Sound(kAlertHertz);
  speaker.Delay(kAlertMilliseconds);
  speaker.NoSound();
  speaker.Delay(kAlertMilliseconds);
  speaker.Sound(kAlertHertz);
  speaker.Delay(kAlertMilliseconds);
  speaker.NoSound();
}

}  // namespace gav
