// The web page's console: the text mode's 80 x 25 screen (TextScreen), shown
// as text in the page's <pre id="console-text">, 25 rows joined by "\n", each
// without its trailing blanks, code page 437 symbols as their Unicode
// characters; it is there for a screen reader and for copying. The same
// screen is the monitor's text mode on the canvas (CanvasTextMode).
//
// The run-time error report, which Linux writes to standard output, lands on
// this screen too (PageReport): the page has no other output a visitor sees.
#pragma once

#include <string_view>

#include "platform/browser/canvas_text_mode.h"
#include "platform/console.h"
#include "platform/standard_output.h"
#include "platform/text_mode/text_screen.h"

namespace gav {

class PageConsole : public Console {
 public:
  PageConsole();
  void Write(std::string_view text) override;
  void NewLine() override;
  void CursorBack() override;
  void ClearScreen() override;

 private:
  void Show() const;
  TextScreen screen_;
  CanvasTextMode monitor_;
};

// Standard output as lines of the console: each CR LF of the text a line end.
class PageReport : public StandardOutput {
 public:
  explicit PageReport(Console& console) : console_(console) {}
  void Write(std::string_view text) override;

 private:
  Console& console_;
};

}  // namespace gav
