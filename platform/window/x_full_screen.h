// Whether the desktop can grant the window full screen.
//
// On X11 full screen is the window manager's to grant (the EWMH state
// _NET_WM_STATE_FULLSCREEN). With no window manager that says it supports
// it, SDL still takes the window for full screen and draws at the screen's
// size into the window's unchanged area, and keeps that size after coming
// back, so the page would show cut. The window then stays as it is. Any
// other desktop (Wayland) grants it itself.
#pragma once

struct SDL_Window;

namespace gav {

bool DesktopGrantsFullScreen(SDL_Window* window);

}  // namespace gav
