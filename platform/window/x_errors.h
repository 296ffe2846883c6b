// An X protocol error (a request about a window that has just gone, as when
// the desktop's events race the window's close) must not end gav: Xlib's own
// handler would exit with code 1, losing the run's exit code and the
// terminal. After the video subsystem starts, such errors are dropped.
#pragma once

namespace gav {

void DropXProtocolErrors();

// Called before the video subsystem starts, for a program that ends with
// SDL_Quit: SDL's X11 driver keeps the handler it finds and puts it back as it
// quits, then closes its connections, which collects the errors still on the
// way (a wake-up sent to a window destroyed meanwhile). With this handler the
// one it finds, those are dropped too and the program's exit code stands.
void DropXProtocolErrorsThroughQuit();

}  // namespace gav
