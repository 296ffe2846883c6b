// The console's line input: one typed line with the PC's editing keys.
//
//   0Dh        Enter: ends the line, CR LF on the screen
//   08h, 13h   Backspace, Ctrl-S: removes the last character
//   1Bh, 01h   Esc, Ctrl-A: removes every character
//   04h        Ctrl-D: copies one character of the previous line
//   06h        Ctrl-F: copies the rest of the previous line
//   20h..FFh   appended and echoed while the line holds fewer than 126
//   other codes below 20h and extended keys (0, scan code) are ignored
//
// The previous line lives in the 128-byte buffer of the run (Globals::
// line_input). Characters are typed straight into that buffer, so a typed
// character replaces the previous line's character at its position; Ctrl-D
// and Ctrl-F copy whatever the buffer holds there, up to the length of the
// line read last. A character is erased on the screen as cursor back, blank,
// cursor back. A break request at a key read ends the program (^C, 255).
#pragma once

#include <cstddef>
#include <string>

#include "runtime/console_io.h"
#include "shell/globals.h"

namespace gav {

inline constexpr std::size_t kLineInputMaximum = 126;

// Reads one line and returns it without its line end.
std::string ReadLine(ConsolePort port, LineInputBuffer& buffer);

}  // namespace gav
