// The text console: an 80 x 25 teletype screen.
//
// Text is written at the cursor; the cursor wraps to the next line after
// column 80 whatever the host terminal's width. A UTF-8 character shows as
// itself and fills its display width in cells; every other byte is shown as
// a visible symbol of one cell, so control characters never reach the host
// terminal as control sequences (platform/pc/visible_text.h). Line ends are
// CR LF, written only by NewLine. CursorBack moves one cell.
#pragma once

#include <string_view>

namespace gav {

class Console {
 public:
  virtual ~Console() = default;
  // Writes text at the cursor; it is on the screen when this returns.
  virtual void Write(std::string_view text) = 0;
  // Carriage return and line feed.
  virtual void NewLine() = 0;
  // Moves the cursor one place left (not past the start of its line).
  virtual void CursorBack() = 0;
  // Empties the screen and homes the cursor, as the BIOS mode set does.
  virtual void ClearScreen() = 0;
};

}  // namespace gav
