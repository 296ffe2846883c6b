// Which printer stands for LPT1 and how it is fed, as gav's GAV_PRINTER,
// GAV_PRINTER_FORMAT and GAV_PRINTER_STATUS and gavtool's print --printer
// and --format give it.
//
// A printer's name is the path of a device or file, or cups:QUEUE (cups:
// alone for the default destination). Both programs read names and format
// words here, so they take the same names and refuse the same ones; each
// says in its own words which option or variable was wrong. Nothing here
// opens a printer: printer_choice.h makes one from the setting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/printer_format.h"
#include "wiring/linux/setting_words.h"

namespace gav {

struct PrinterSetting {
  std::optional<std::string> path;   // a device or file
  std::optional<std::string> queue;  // a CUPS queue; empty for the default destination
  PrinterFormat format = PrinterFormat::kEscp;
  std::optional<std::uint8_t> status;  // a fixed status byte instead of asking the printer
};

inline constexpr WordTable<PrinterFormat, 2> kPrinterFormatWords{
    {{{"escp", PrinterFormat::kEscp}, {"page", PrinterFormat::kPage}}}, "escp or page"};

// Sets the path or the queue that `name` gives. Returns what is wrong with
// the name, and leaves `setting` as it was, when it cannot be used; empty
// otherwise.
std::string ReadPrinterName(std::string_view name, PrinterSetting& setting);

}  // namespace gav
