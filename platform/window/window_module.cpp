/*
 * Builds the window and, on request, a console on it, and offers that factory through one constant
 * table. The entry point has C linkage, so its symbol name is not mangled.
 */
#include "platform/window/window_module.h"

#include <utility>

#include "platform/window/window_console.h"
#include "platform/window/window_display.h"

namespace gav {

namespace {

std::unique_ptr<Display> MakeWindow(KeySourceSlot slot, const Desktop& desktop,
                                    std::unique_ptr<Console>* console) {
  auto window = WindowDisplay::Create(std::move(slot), desktop);
  if (console != nullptr) *console = std::make_unique<WindowConsole>(*window);
  return window;
}

constexpr WindowModule kWindowModule{MakeWindow};

}  // namespace

}  // namespace gav

extern "C" const gav::WindowModule* gav_window_module() {
  return &gav::kWindowModule;
}
