// The printer as the core sees it, telling the user once, at the end of the
// run, that a hard-copy key found no printer ready. The alert is the core's
// and stays the only sign while gav runs; this adds the line that says why,
// after the terminal is given back (notice_board.h), so it is read under the
// shell's prompt:
//
//   gav: no printer was ready for F1 (set GAV_PRINTER, see man gav)
//   gav: no printer was ready for F2: CUPS queue lab was stopped (see man gav)
//
// The key is the first one that found no printer; later ones add nothing.
// A device or file the user named says nothing when it is not ready, as a
// printer port does (printer_choice.h). Every byte and status passes
// unchanged.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/printer.h"
#include "wiring/linux/notice_board.h"

namespace gav {

// The notice for `key` (empty: a key without a name) and `why`, what the
// printer says of itself (empty: nothing, as a file or device).
std::string NotReadyNotice(std::string_view key, std::string_view why);

class PrinterNotice : public PrinterPort {
 public:
  // `why` and `key` are asked when a readiness test fails: what to say of
  // the printer (nothing: no notice), and the name of the key that asked.
  PrinterNotice(std::unique_ptr<PrinterPort> printer,
                std::function<std::optional<std::string>()> why,
                std::function<std::string_view()> key, NoticeBoard& notices);

  std::uint8_t ReadStatus() override;
  void Open() override { printer_->Open(); }
  std::uint8_t PrintCharacter(std::uint8_t byte) override { return printer_->PrintCharacter(byte); }
  void Close() override { printer_->Close(); }

 private:
  std::unique_ptr<PrinterPort> printer_;
  std::function<std::optional<std::string>()> why_;
  std::function<std::string_view()> key_;
  NoticeBoard& notices_;
  bool told_ = false;
};

}  // namespace gav
