#include "platform/headless/headless_console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/pc/visible_text.h"
#include "platform/write_all.h"

namespace gav {
void HeadlessConsole::Send(std::string_view bytes) {
  // A closed or full standard error loses the text; the run goes on.
  static_cast<void>(WriteAll(descriptor_, bytes));
}

void HeadlessConsole::Write(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  visible::AppendWrapped(out, text, column_, "\n");
  Send(out);
}

void HeadlessConsole::NewLine() {
  Send("\n");
  column_ = 0;
}

void HeadlessConsole::CursorBack() {
  if (column_ == 0) return;
  Send("\b");
  --column_;
}

void HeadlessConsole::ClearScreen() {
  if (column_ != 0) Send("\n");
  column_ = 0;
}

}  // namespace gav
