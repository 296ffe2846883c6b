// The console's line input: one typed line with the PC's editing keys.
//
//   0Dh        Enter: ends the line, CR LF on the screen
//   08h, 13h   Backspace, Ctrl-S: removes the last character
//   1Bh, 01h   Esc, Ctrl-A: removes every character
//   04h        Ctrl-D: copies one character of the previous line
//   06h        Ctrl-F: copies the rest of the previous line
//   20h..FFh   appended and echoed while the line fills at most 126 cells
//   other codes below 20h and extended keys (0, scan code) are ignored
//
// A character is what the console shows as one (platform/pc/visible_text.h):
// a UTF-8 character, whose bytes arrive as one key each and are echoed
// together once the last has come, or a byte that is no part of one, echoed
// as its glyph. The 126 counts cells: a wide character (画) takes two, a
// combining mark none. Backspace removes a whole character and erases as
// many cells as it fills, a combining mark together with its letter; a
// combining mark with no letter before it in the line is not taken. The
// line returned is the bytes as typed.
//
// The previous line lives in the buffer of the run (Globals::line_input).
// Bytes are typed straight into that buffer, so a typed byte replaces the
// previous line's byte at its position; Ctrl-D and Ctrl-F copy whatever the
// buffer holds there, up to the length of the line read last, a whole
// character at a time. A cell is erased on the screen as cursor back, blank,
// cursor back. A break request at a key read ends the program (^C, 255).
#pragma once

#include <cstddef>
#include <string>

#include "runtime/console_io.h"
#include "shell/globals.h"

namespace gav {

// The cells a line may fill, and the bytes it may hold: 126 characters of
// four bytes each, or fewer with combining marks.
inline constexpr std::size_t kLineInputMaximum = 126;
inline constexpr std::size_t kLineInputBytes = 4 * kLineInputMaximum;

// Reads one line and returns it without its line end.
std::string ReadLine(ConsolePort port, LineInputBuffer& buffer);

}  // namespace gav
