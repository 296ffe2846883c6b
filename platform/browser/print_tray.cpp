/*
 * Gathers a hard copy's bytes in job_ and, at Close, renders them and hands stream and picture to
 * the page's GavTray.
 */
#include "platform/browser/print_tray.h"

#include <emscripten.h>

#include <cstddef>

#include "platform/pc/printer_status.h"

namespace gav {

namespace {

// clang-format off
EM_JS(void, HandJobToTray, (const std::uint8_t* bytes, std::size_t count,
                            const std::uint8_t* page, int width, int height), {
  GavTray.add(HEAPU8.slice(bytes, bytes + count),
              { pixels: HEAPU8.slice(page, page + width * height), width, height });
});
// clang-format on

}  // namespace

std::uint8_t PrintTray::ReadStatus() {
  return presence_ == TrayPresence::kPrinter ? pc::kStatusReady : pc::kStatusNoPrinter;
}

void PrintTray::Open() {
  job_.clear();
  open_ = true;
}

std::uint8_t PrintTray::PrintCharacter(std::uint8_t byte) {
  // Bytes outside Open and Close are dropped, though the status returned is the same.
  if (presence_ == TrayPresence::kPrinter && open_) job_.push_back(byte);
  return ReadStatus();
}

void PrintTray::Close() {
  if (open_ && presence_ == TrayPresence::kPrinter) {
    const RenderedPage page = renderer_(job_, kTrayPreviewDpi);
    // HEAPU8.slice copies both arrays, so job_ and page may go afterwards. Sheets are stacked: two
    // of 792 rows give a height of 1584.
    HandJobToTray(job_.data(), job_.size(), page.pixels.data(), page.width,
                  page.sheet_height * page.sheets);
  }
  open_ = false;
  job_.clear();
}

}  // namespace gav
