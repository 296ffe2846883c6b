// The printer behind LPT1 chosen from the settings: a file or device, or a
// CUPS queue that is handed the page renderer for the page format.
#pragma once

#include <memory>

#include "platform/printer.h"
#include "wiring/linux/settings.h"

namespace gav {

std::unique_ptr<PrinterPort> ChoosePrinter(const Settings& settings);

}  // namespace gav
