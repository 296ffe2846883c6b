/*
 * Puts a break test in front of console output and turns a break read as a key into the program's
 * end.
 */
#include "runtime/console_io.h"

#include "runtime/program_end.h"

namespace gav {

void ActOnBreak(ConsolePort port) {
  port.keyboard.DiscardTypeAhead();
  // Written straight to the console, since WriteText would test for the break again.
  port.console.Write("^C");
  port.console.NewLine();
  throw ProgramExit{255};
}

bool KeyWaiting(ConsolePort port) {
  return port.keyboard.KeyWaiting();
}

std::uint8_t ReadKey(ConsolePort port) {
  const int key = port.keyboard.ReadKey();
  // Compared as an int, before the cast cuts the value to a byte.
  if (key == kBreakRequest) ActOnBreak(port);
  return static_cast<std::uint8_t>(key);
}

void WriteText(ConsolePort port, std::string_view text) {
  if (port.keyboard.BreakPending()) ActOnBreak(port);
  port.console.Write(text);
}

void EndLine(ConsolePort port) {
  if (port.keyboard.BreakPending()) ActOnBreak(port);
  port.console.NewLine();
}

void WriteChecked(ConsolePort port, std::string_view text) {
  WriteText(port, text);
  IoCheck(0, check::kConsoleWrite);
}

void EndLineChecked(ConsolePort port) {
  EndLine(port);
  IoCheck(0, check::kConsoleWrite);
}

}  // namespace gav
