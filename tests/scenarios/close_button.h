// What a window manager does when the close button of a window is clicked.
// Apart from the tests because Xlib's macros (None, Display ...) clash with
// the names of gav and GoogleTest.
#pragma once

namespace gav::testing {

// Sends WM_DELETE_WINDOW to the window; false when the desktop cannot be reached.
bool PressCloseButton(unsigned long window);

}  // namespace gav::testing
