/*
 * Asks the X11 root window which features the window manager announces and looks for full screen
 * among them. Drivers other than X11 are granted it without a query.
 */
#include "platform/window/x_full_screen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace gav {

bool DesktopGrantsFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the structure, so it must be filled in before the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem != SDL_SYSWM_X11) return true;
  ::Display* display = info.info.x11.display;
  // True means look up only: the atom is not created when missing.
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  // Atoms no client has made yet: no window manager has announced anything.
  if (supported == 0 || full_screen == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  bool granted = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 1024, False, XA_ATOM,
                         &type, &format, &count, &left, &data) == Success &&
      data != nullptr && format == 32) {
    // Xlib hands format 32 items over as longs, the width of Atom, even where a long has 64 bits.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long index = 0; index < count && !granted; ++index) {
      granted = atoms[index] == full_screen;
    }
  }
  if (data != nullptr) XFree(data);
  return granted;
#else
  return true;
#endif
}

}  // namespace gav
