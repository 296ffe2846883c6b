/*
 * Gathers the display maker, the terminal query and the symbols check in one constant table,
 * handed out through a single C-linkage function, so a loader can find it by an unmangled name.
 */
#include "platform/terminal/graphics/terminal_graphics_module.h"

#include <utility>

#include "platform/terminal/graphics/terminal_display.h"
#include "platform/terminal/graphics/terminal_environment.h"

namespace gav {

namespace {

std::unique_ptr<Display> MakeDisplay(Terminal& terminal, std::optional<TerminalGraphics> forced,
                                     const Environment& process, PngEncoder png,
                                     SymbolStyle style) {
  return std::make_unique<TerminalDisplay>(terminal, forced, ReadTerminalEnvironment(process),
                                           std::move(png), std::move(style));
}

TerminalGraphics Ask(Display& display) {
  // The downcast is unchecked, so `display` must be one that MakeDisplay made.
  return static_cast<TerminalDisplay&>(display).Ask();
}

constexpr TerminalGraphicsModule kTerminalGraphicsModule{MakeDisplay, Ask, CheckSymbols};

}  // namespace

}  // namespace gav

extern "C" const gav::TerminalGraphicsModule* gav_terminal_graphics_module() {
  // The table has static storage: callers must not free it.
  return &gav::kTerminalGraphicsModule;
}
