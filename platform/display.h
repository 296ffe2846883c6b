// Graphics mode and the video memory it shows.
//
// The page is the Hercules page (platform/pc/page.h). The renderers write
// it; a display only shows it.
#pragma once

#include <string>
#include <string_view>

#include "platform/pc/page.h"

namespace gav {

// Thrown by Open when the display cannot be had (no graphical session, a
// window that will not open); the wiring then falls back to the next one.
struct DisplayUnavailable {
  std::string reason;  // one line, no line end
};

class Display {
 public:
  virtual ~Display() = default;
  // Enters graphics mode: the screen shows the page from here on.
  virtual void Open() = 0;
  // Shows the page as it is now; called each time a key is awaited in graphics mode.
  virtual void Present(const HerculesPage& page) = 0;
  // Leaves graphics mode.
  virtual void Close() = 0;
  // The name of the picture being shown, for a window title.
  virtual void SetTitle(std::string_view picture_name) = 0;
};

}  // namespace gav
