// The page's monitor in graphics mode: the Hercules page drawn dot for dot
// into the 2D canvas #monitor of the web page.
//
// The canvas's backing store is the page itself (720 x 348), a lit dot white
// and a dark one black; the page's CSS, not this back end, gives the 4:3
// shape. Each Present draws the whole page and counts one frame in the
// canvas's data-frames, as the recorder writes one frame file. Close goes
// back to the text mode, which canvas_text_mode.h draws; it reads no keys.
#pragma once

#include <string_view>

#include "platform/display.h"

namespace gav {

class CanvasDisplay : public Display {
 public:
  void Open() override;
  void Present(const HerculesPage& page) override;
  void Close() override;
  void SetTitle(std::string_view picture_name) override;
};

}  // namespace gav
