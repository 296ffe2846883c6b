#include "wiring/linux/printer_choice.h"

#include <utility>

#include "paper/rendered_page.h"
#include "platform/cups/cups_printer.h"
#include "platform/posix/file_printer.h"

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
  auto queue = std::make_unique<CupsPrinter>(std::move(options));
  const CupsPrinter* cups = queue.get();
  return {std::move(queue), [cups] { return cups->LostData(); },
          [cups] { return cups->Trouble(); }};
}

}  // namespace gav
