// The printer a PrinterSetting names, made for gav and gavtool alike: a
// file or device, or a CUPS queue handed the page renderer of paper/ for
// the page format.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/printer.h"
#include "wiring/linux/printer_setting.h"

namespace gav {

struct MadePrinter {
  std::unique_ptr<PrinterPort> port;
  // After Close: whether that hard copy failed to reach the printer whole.
  // Only a queue knows; a file or device drops a byte it cannot write, as a
  // printer loses one, and says false.
  std::function<bool()> copy_lost;
  // After a readiness test that failed: why, in a few words naming the queue
  // ("CUPS queue lab was stopped"); empty where the printer cannot say, as a
  // file or device, or a status byte fixed by GAV_PRINTER_STATUS.
  std::function<std::string()> why_not_ready;
};

MadePrinter MakePrinter(const PrinterSetting& setting);

}  // namespace gav
