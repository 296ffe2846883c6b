/*
 * Wraps a printer port and watches its status reads. The first one that shows an I/O error and
 * gets an answer from why_ posts a notice.
 */
#include "wiring/linux/printer_notice.h"

#include <utility>

#include "platform/pc/printer_status.h"

namespace gav {

std::string NotReadyNotice(std::string_view key, std::string_view why) {
  std::string notice = "no printer was ready for ";
  notice += key.empty() ? std::string_view("a hard copy") : key;
  if (why.empty()) {
    notice += " (set GAV_PRINTER, see man gav)";
  } else {
    notice += ": ";
    notice += why;
    notice += " (see man gav)";
  }
  return notice;
}

PrinterNotice::PrinterNotice(std::unique_ptr<PrinterPort> printer,
                             std::function<std::optional<std::string>()> why,
                             std::function<std::string_view()> key, NoticeBoard& notices)
    : printer_(std::move(printer)), why_(std::move(why)), key_(std::move(key)), notices_(notices) {}

std::uint8_t PrinterNotice::ReadStatus() {
  const std::uint8_t status = printer_->ReadStatus();
  // The readiness test reads the I/O error bit alone (printer_status.h).
  if ((status & pc::kStatusIoError) == 0 || told_) return status;
  // With nullopt told_ stays false, so a later failed test asks again; an empty string is an
  // answer and gives the GAV_PRINTER hint.
  if (const std::optional<std::string> why = why_()) {
    told_ = true;
    // The key is asked for now, as its name may change before the notice is written.
    notices_.PostAtEnd(NotReadyNotice(key_(), *why));
  }
  return status;
}

}  // namespace gav
