#include "platform/window/x_errors.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstring>

namespace gav {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Nothing is written: no library text may reach the terminal gav owns.
int DropError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace
#endif

void DropXProtocolErrors() {
#if defined(SDL_VIDEO_DRIVER_X11)
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) XSetErrorHandler(DropError);
#endif
}

void DropXProtocolErrorsThroughQuit() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // No driver is chosen yet; the handler is only Xlib's and idle without it.
  XSetErrorHandler(DropError);
#endif
}

}  // namespace gav
