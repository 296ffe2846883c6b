// The console of a run without a terminal: text goes to standard error.
//
// The same 80-column teletype as the terminal console (visible symbols for
// control bytes, a line end after the 80th column), so the text reads as the
// screen would have shown it. Line ends are "\n" here: standard error of a
// script is a log, not a screen. CursorBack writes "\b" within the line;
// ClearScreen writes nothing but ends a line left unfinished, since after a
// clear the next text starts at the top-left corner.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace gav {

class HeadlessConsole : public Console {
 public:
  // Writes to the given descriptor, standard error unless a test says otherwise.
  explicit HeadlessConsole(int descriptor = 2) : descriptor_(descriptor) {}
  void Write(std::string_view text) override;
  void NewLine() override;
  void CursorBack() override;
  void ClearScreen() override;

 private:
  void Send(std::string_view bytes);
  int descriptor_;
  int column_ = 0;
};

}  // namespace gav
