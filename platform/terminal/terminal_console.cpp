#include <string>

#include "platform/pc/visible_text.h"
#include "platform/terminal/terminal.h"

namespace gav {
namespace {
constexpr int kColumns = 80;
}  // namespace

void TerminalConsole::Write(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  visible::ForEachCell(text, [&](std::string_view cell) {
    out += cell;
    // The 80 x 25 screen moved the cursor to the next line after its last
    // column, whatever the host terminal's width.
    if (++column_ == kColumns) {
      out += terminal_.LineEnd();
      column_ = 0;
    }
  });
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
