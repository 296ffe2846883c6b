// Terminal graphics as a module: the wiring opens it (and so libsixel and
// libchafa) only when the terminal is one of the displays it chooses, or a
// GAV_TERMINAL_SYMBOLS value is to be read. The one entry point hands back
// the maker of the TerminalDisplay of terminal_display.h and the symbols'
// check of symbol_frames.h.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/environment.h"
#include "platform/png_encoder.h"
#include "platform/terminal/graphics/symbol_frames.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal_graphics.h"

namespace gav {

struct TerminalGraphicsModule {
  // The terminal display, which reads the terminal's own variables from
  // `process` once, here.
  std::unique_ptr<Display> (*make_display)(Terminal& terminal,
                                           std::optional<TerminalGraphics> forced,
                                           const Environment& process, PngEncoder png,
                                           SymbolStyle style);
  // Asks the terminal now what it draws (TerminalDisplay::Ask) of a display
  // that make_display made.
  TerminalGraphics (*ask)(Display& display);
  // Empty when libchafa reads the selectors, else why it does not.
  std::string (*check_symbols)(const std::string& selectors);
};

}  // namespace gav

extern "C" const gav::TerminalGraphicsModule* gav_terminal_graphics_module();
