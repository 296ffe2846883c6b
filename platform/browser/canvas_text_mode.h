// The page's monitor in text mode: the 80 x 25 cells of 9 x 14 dots (720 x
// 350) drawn into the canvas #monitor with the code page 437 glyphs, dot for
// dot as the Linux window's text mode (text_mode_pixels.h), a lit dot white
// and a dark one black.
//
// Each Show expands the screen twice, with the cursor lit and dark, and hands
// both to the page's monitor (monitor.js), which shows the one of the
// cursor's phase (cursor_blink.h) and redraws when it turns. While graphics
// mode is on, the screen is kept and shown once the mode is left. It does not
// count frames: those are the graphics page's.
#pragma once

#include "platform/text_mode/text_screen.h"

namespace gav {

class CanvasTextMode {
 public:
  CanvasTextMode();
  void Show(const TextScreen& screen) const;
};

}  // namespace gav
