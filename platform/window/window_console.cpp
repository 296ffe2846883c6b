/*
 * Each operation changes the text screen first, then hands the whole screen to the window, which
 * draws it or defers drawing.
 */
#include "platform/window/window_console.h"

namespace gav {

void WindowConsole::Write(std::string_view text) {
  screen_.Write(text);
  window_.ShowText(screen_);
}

void WindowConsole::NewLine() {
  screen_.NewLine();
  window_.ShowText(screen_);
}

void WindowConsole::CursorBack() {
  screen_.CursorBack();
  window_.ShowText(screen_);
}

void WindowConsole::ClearScreen() {
  screen_.Clear();
  window_.ShowText(screen_);
}

}  // namespace gav
