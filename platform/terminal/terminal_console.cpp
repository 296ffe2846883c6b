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
  terminal_.WriteRaw("\x1b[H\x1b[2J");
  column_ = 0;
}

}  // namespace gav
