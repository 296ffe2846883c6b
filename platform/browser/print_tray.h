// The web page's printer: each hard copy becomes a job in the page's print
// tray, a download link of its ESC/P stream and a picture of the printed
// page.
//
// Between Open and Close the bytes are kept; at Close (the copy's end or its
// abort) they go to the page as one job, with the page the renderer draws
// for them at kTrayPreviewDpi. The status is fixed for the run: ready (90h),
// or with no printer (08h) the status the readiness test then reports; a
// port with no printer keeps no bytes. How a stream becomes a page is the
// renderer's, not the tray's.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/page_renderer.h"
#include "platform/printer.h"

namespace gav {

enum class TrayPresence { kPrinter, kNoPrinter };

// A letter-size sheet at 72 dots an inch is 612 x 792 pixels: as large as a
// screen shows a whole page, small enough to keep for every job of a visit.
inline constexpr int kTrayPreviewDpi = 72;

class PrintTray : public PrinterPort {
 public:
  PrintTray(TrayPresence presence, PageRenderer renderer)
      : presence_(presence), renderer_(std::move(renderer)) {}
  std::uint8_t ReadStatus() override;
  void Open() override;
  std::uint8_t PrintCharacter(std::uint8_t byte) override;
  void Close() override;

 private:
  TrayPresence presence_;
  PageRenderer renderer_;
  std::vector<std::uint8_t> job_;
  bool open_ = false;
};

}  // namespace gav
