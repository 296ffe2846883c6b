// The window as the console: the text mode of the monitor the window shows
// (window_display.h), written as the terminal console writes (text_screen.h).
//
// Every operation is on the screen when it returns. The first one opens the
// window in text mode if graphics mode has not opened it yet; it throws
// DisplayUnavailable when no window can be had, and the screen then keeps
// what was written, for whoever takes over.
#pragma once

#include <string_view>

#include "platform/console.h"
#include "platform/text_mode/text_screen.h"
#include "platform/window/window_display.h"

namespace gav {

class WindowConsole : public Console {
 public:
  explicit WindowConsole(WindowDisplay& window) : window_(window) { window_.ServeAsConsole(); }

  void Write(std::string_view text) override;
  void NewLine() override;
  void CursorBack() override;
  void ClearScreen() override;

  const TextScreen& Screen() const { return screen_; }
  // True while the window shows the text mode.
  bool Showing() const { return window_.InTextMode(); }

 private:
  WindowDisplay& window_;
  TextScreen screen_;
};

}  // namespace gav
