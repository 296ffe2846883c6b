// An X protocol error (a request about a window that has just gone, as when
// the desktop's events race the window's close) must not end gav: Xlib's own
// handler would exit with code 1, losing the run's exit code and the
// terminal. After the video subsystem starts, such errors are dropped.
#pragma once

namespace gav {

void DropXProtocolErrors();

}  // namespace gav
