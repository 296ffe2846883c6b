/*
 * Wraps a CupsPrinter as a port with two status callbacks, reached through one C-linkage function.
 */
#include "platform/cups/cups_module.h"

#include <utility>

namespace gav {

namespace {

CupsQueue OpenQueue(CupsPrinterOptions options) {
  auto queue = std::make_unique<CupsPrinter>(std::move(options));
  // Moving the unique_ptr leaves the object in place; the callbacks must not outlive port.
  const CupsPrinter* cups = queue.get();
  return {std::move(queue), [cups] { return cups->LostData(); },
          [cups] { return cups->Trouble(); }};
}

constexpr CupsModule kCupsModule{OpenQueue};

}  // namespace

}  // namespace gav

extern "C" const gav::CupsModule* gav_cups_module() {
  return &gav::kCupsModule;
}
