/*
 * Keeps the console's text in a TextScreen and, after a change, copies it to the page twice: as
 * plain text in an element and as the picture on the monitor. Reports take the same way, through
 * WriteLines to a Console.
 */
#include "wiring/web/page_console.h"

#include <emscripten.h>

#include <string>

#include "platform/console_lines.h"
#include "platform/pc/visible_text.h"

namespace gav {

namespace {

// clang-format off
EM_JS(void, ShowConsoleText, (const char* text), {
  document.getElementById("console-text").textContent = UTF8ToString(text);
});
// clang-format on

}  // namespace

PageConsole::PageConsole() {
  Show();
}

void PageConsole::Write(std::string_view text) {
  screen_.Write(text);
  Show();
}

void PageConsole::NewLine() {
  screen_.NewLine();
  Show();
}

// Refreshes the monitor alone; the page's text stays as the last Show wrote it.
void PageConsole::CursorBack() {
  screen_.CursorBack();
  monitor_.Show(screen_);
}

void PageConsole::ClearScreen() {
  screen_.Clear();
  Show();
}

void PageConsole::Show() const {
  std::string text;
  for (int row = 0; row < kTextRows; ++row) {
    std::string line;
    for (int column = 0; column < kTextColumns; ++column) {
      line += visible::kGlyphs[screen_.Cell(row, column)].View();
    }
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    if (row > 0) text += '\n';
    text += line;
  }
  ShowConsoleText(text.c_str());
  monitor_.Show(screen_);
}

void PageReport::Write(std::string_view text) {
  WriteLines(console_, text);
}

}  // namespace gav
