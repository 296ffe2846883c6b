#include "wiring/linux/printer_choice.h"

#include <utility>

#include "paper/rendered_page.h"
#include "platform/cups/cups_printer.h"
#include "platform/posix/file_printer.h"

namespace gav {

MadePrinter MakePrinter(const PrinterSetting& setting) {
  if (!setting.queue) {
    return {std::make_unique<FilePrinter>(setting.path, setting.status), [] { return false; }};
  }
  CupsPrinterOptions options;
  options.queue = *setting.queue;
  options.format = setting.format;
  options.status = setting.status;
  options.renderer = paper::RenderPage;
  auto queue = std::make_unique<CupsPrinter>(std::move(options));
  const CupsPrinter* lost_from = queue.get();
  return {std::move(queue), [lost_from] { return lost_from->LostData(); }};
}

}  // namespace gav
