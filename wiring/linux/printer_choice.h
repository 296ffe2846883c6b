// The printer a PrinterSetting names, made for gav and gavtool alike: a
// file or device, or a CUPS queue handed the page renderer of paper/ for
// the page format.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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
  // After a readiness test that failed, what to tell the user at the end:
  // nothing for a device or file the user named (not ready is silent there,
  // as on a port), empty for no printer at all, or a queue's few words on
  // why ("CUPS queue lab was stopped"); nothing either for a queue whose
  // status GAV_PRINTER_STATUS fixed.
  std::function<std::optional<std::string>()> why_not_ready;
};

MadePrinter MakePrinter(const PrinterSetting& setting);

}  // namespace gav
