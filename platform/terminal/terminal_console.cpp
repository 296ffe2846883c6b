#include <string>

#include "platform/pc/visible_text.h"
#include "platform/terminal/terminal.h"

namespace gav {

void TerminalConsole::Write(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  visible::AppendWrapped(out, text, column_, terminal_.LineEnd());
  terminal_.WriteRaw(out);
}

void TerminalConsole::NewLine() {
  terminal_.WriteRaw(terminal_.LineEnd());
  column_ = 0;
}

void TerminalConsole::CursorBack() {
  if (column_ == 0) return;
  terminal_.WriteRaw("\b");
  --column_;
}

void TerminalConsole::ClearScreen() {
  // What the screen shows is scrolled up into the terminal's history, a line
  // feed a row from the bottom row, rather than erased: the shell's earlier
  // output and the command line stay there to scroll back to. The erase that
  // follows only makes sure of a blank screen when the size was not told.
  const int rows = terminal_.Size() ? terminal_.Size()->rows : kTextRowsWhenUntold;
  std::string clear = "\x1b[" + std::to_string(rows) + ";1H";
  for (int row = 0; row < rows; ++row) clear += terminal_.LineEnd();
  clear += "\x1b[H\x1b[2J";
  terminal_.WriteRaw(clear);
  column_ = 0;
}

}  // namespace gav
