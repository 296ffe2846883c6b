// The web page's printer: each hard copy becomes a job in the page's print
// tray, a download link of its ESC/P stream.
//
// Between Open and Close the bytes are kept; at Close (the copy's end or its
// abort) they go to the page as one job. The status is fixed for the run:
// ready (90h), or with no printer (08h) the status the readiness test then
// reports; a port with no printer keeps no bytes. It does not draw the
// printed page.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/printer.h"

namespace gav {

enum class TrayPresence { kPrinter, kNoPrinter };

class PrintTray : public PrinterPort {
 public:
  explicit PrintTray(TrayPresence presence) : presence_(presence) {}
  std::uint8_t ReadStatus() override;
  void Open() override;
  std::uint8_t PrintCharacter(std::uint8_t byte) override;
  void Close() override;

 private:
  TrayPresence presence_;
  std::vector<std::uint8_t> job_;
  bool open_ = false;
};

}  // namespace gav
