// The console services as the core calls them: a key test, a key read and
// text output, each of which acts on a pending break request.
//
// The break path, from end to end:
//   1. Ctrl-C (SIGINT), SIGTERM or SIGHUP is noted by the signal watch, and
//      the window's close button or Ctrl+C / Ctrl+Break by the window; the
//      keyboard (the key queue of the wiring) then reports BreakPending, and
//      ReadKey gives kBreakRequest.
//   2. The next key read, console write or line end here acts on it, and so
//      does a picture load whose read was interrupted while it waited on a
//      pipe, a FIFO or the terminal (LoadPicture). The key test and the hard
//      copy's abort test only report; the break takes effect at the next read.
//   3. Acting on a break (ActOnBreak): the keys typed ahead are discarded,
//      "^C" and a line end are written, and ProgramExit{255} is thrown.
//   4. RunGav catches it and returns 255; main's devices give the terminal,
//      the window and the sound device back as they unwind.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace gav {

struct ConsolePort {
  Keyboard& keyboard;
  Console& console;
};

// [[noreturn]]: discards the type-ahead, writes ^C CR LF, throws ProgramExit{255}.
[[noreturn]] void ActOnBreak(ConsolePort port);

bool KeyWaiting(ConsolePort port);
// Waits for a key byte; 0 then the scan code for an extended key.
std::uint8_t ReadKey(ConsolePort port);
void WriteText(ConsolePort port, std::string_view text);
void EndLine(ConsolePort port);

// A console text operation and the fatal check that follows it. On Linux a
// console write reports no error, so the check never ends the program; it
// stands where every console text operation has it.
void WriteChecked(ConsolePort port, std::string_view text);
void EndLineChecked(ConsolePort port);

}  // namespace gav
