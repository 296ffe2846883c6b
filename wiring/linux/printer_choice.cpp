#include "wiring/linux/printer_choice.h"

#include <utility>

#include "paper/rendered_page.h"
#include "platform/cups/cups_module.h"
#include "platform/posix/file_printer.h"
#include "wiring/linux/back_end_module.h"

namespace gav {

MadePrinter MakePrinter(const PrinterSetting& setting) {
  if (!setting.queue) {
    return {std::make_unique<FilePrinter>(setting.path, setting.status), [] { return false; },
            [] { return QueueTrouble::kNone; }};
  }
  CupsPrinterOptions options;
  options.queue = *setting.queue;
  options.format = setting.format;
  options.status = setting.status;
  options.renderer = paper::RenderPage;
  // Without the CUPS module (or libcups) the queue reads as one whose server
  // cannot be reached: no printer, unless a fixed status byte says otherwise.
  const CupsModule* cups = OpenModule<CupsModule>("cups");
  if (cups == nullptr) {
    // A copy sent while a fixed status byte says ready goes nowhere: lost.
    const bool status_fixed = setting.status.has_value();
    return {
        std::make_unique<FilePrinter>(std::nullopt, setting.status), [] { return true; },
        [status_fixed] { return status_fixed ? QueueTrouble::kNone : QueueTrouble::kNoServer; }};
  }
  CupsQueue queue = cups->open_queue(std::move(options));
  return {std::move(queue.port), std::move(queue.copy_lost), std::move(queue.trouble)};
}

}  // namespace gav
