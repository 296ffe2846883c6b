#include "wiring/linux/printer_choice.h"

#include "paper/rendered_page.h"
#include "platform/cups/cups_printer.h"
#include "platform/posix/file_printer.h"

namespace gav {

std::unique_ptr<PrinterPort> ChoosePrinter(const Settings& settings) {
  if (!settings.printer_queue) {
    return std::make_unique<FilePrinter>(settings.printer_path, settings.printer_status);
  }
  CupsPrinterOptions options;
  options.queue = *settings.printer_queue;
  options.format =
      settings.printer_format == PrinterFormat::kPage ? CupsFormat::kPage : CupsFormat::kEscp;
  options.status = settings.printer_status;
  options.renderer = paper::RenderPage;
  return std::make_unique<CupsPrinter>(std::move(options));
}

}  // namespace gav
