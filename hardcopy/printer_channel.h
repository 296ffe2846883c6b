// The printer channel, the readiness test and the alert.
#pragma once

#include <cstdint>

#include "platform/printer.h"
#include "platform/speaker.h"

namespace gav {

void PrinterSend(PrinterPort& printer, std::uint8_t byte);
// Reads the status once; PrinterErrorBit becomes its bit 3. True when clear.
bool PrinterReady(PrinterPort& printer, std::uint8_t& PrinterErrorBit);
// Two 1500 Hz pulses of 50 ms, 50 ms apart; silent on return.
void Alert(Speaker& speaker);

}  // namespace gav
