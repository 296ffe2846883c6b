// The console services as the core calls them: a key test, a key read and
// text output, each of which acts on a pending break request.
//
// Acting on a break: the keys typed ahead are discarded, "^C" and a line end
// are written, and the program ends with exit code 255 (ProgramExit). The key
// test only reports; the break takes effect at the next read or write.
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

}  // namespace gav
