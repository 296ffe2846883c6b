#include "platform/browser/print_tray.h"

#include <emscripten.h>

#include <cstddef>

#include "platform/pc/printer_status.h"

namespace gav {

namespace {

// clang-format off
EM_JS(void, HandJobToTray, (const std::uint8_t* bytes, std::size_t count), {
  GavTray.add(HEAPU8.slice(bytes, bytes + count));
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
  if (presence_ == TrayPresence::kPrinter && open_) job_.push_back(byte);
  return ReadStatus();
}

void PrintTray::Close() {
  if (open_ && presence_ == TrayPresence::kPrinter) HandJobToTray(job_.data(), job_.size());
  open_ = false;
  job_.clear();
}

}  // namespace gav
