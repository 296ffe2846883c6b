// The window as a module: the wiring opens it (and so SDL2 and X11) only
// when the window is one of the displays it chooses. The one entry point
// hands back the window's factory; the window itself is the WindowDisplay of
// window_display.h, and its console the WindowConsole of window_console.h.
#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/desktop.h"
#include "platform/display.h"
#include "platform/key_source.h"

namespace gav {

struct WindowModule {
  // The window, not yet open; when `console` is given, it receives the
  // console on that same window.
  std::unique_ptr<Display> (*make_window)(KeySourceSlot slot, const Desktop& desktop,
                                          std::unique_ptr<Console>* console);
};

}  // namespace gav

extern "C" const gav::WindowModule* gav_window_module();
