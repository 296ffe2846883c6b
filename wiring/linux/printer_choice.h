// The printer a PrinterSetting names, made for gav and gavtool alike: a
// file or device, or a CUPS queue handed the page renderer of paper/ for
// the page format.
#pragma once

#include <functional>
#include <memory>

#include "platform/printer.h"
#include "platform/queue_trouble.h"
#include "wiring/linux/printer_setting.h"

namespace gav {

struct MadePrinter {
  std::unique_ptr<PrinterPort> port;
  // After Close: whether that hard copy failed to reach the printer whole.
  // Only a queue knows; a file or device drops a byte it cannot write, as a
  // printer loses one, and says false.
  std::function<bool()> copy_lost;
  // After ReadStatus: why a queue read as not ready; kNone for a file or
  // device, whose status byte says all there is.
  std::function<QueueTrouble()> trouble;
};

MadePrinter MakePrinter(const PrinterSetting& setting);

}  // namespace gav
