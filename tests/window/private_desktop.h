// A desktop of the test's own: an Xvfb server with a window manager on it.
//
// Full screen is a window manager's to grant (the EWMH state
// _NET_WM_STATE_FULLSCREEN); the Xvfb the tests share has none, and starting
// one there would frame and move the windows of every other test. So a test
// of full screen starts this: its own server of the given size, found by
// Xvfb's -displayfd, and evilwm (scripts/install-deps) on it. While the
// object lives DISPLAY names it, for gav and for the xdotool and xwd the test
// runs; the destructor ends both programs and puts DISPLAY back.
// Apart from the tests because Xlib's macros clash with GoogleTest's names.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace gav::testing {

class PrivateDesktop {
 public:
  PrivateDesktop(int width, int height);
  ~PrivateDesktop();
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;

  // Empty once the window manager is up; otherwise what failed.
  const std::string& Failure() const { return failure_; }

 private:
  void StartServer(int width, int height);
  void StartWindowManager();

  pid_t server_ = -1;
  pid_t window_manager_ = -1;
  std::string display_;
  std::optional<std::string> previous_display_;
  std::string failure_;
};

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowGeometry&) const = default;
};

// Where the window `id` is on the screen (xdotool's reading); nullopt when
// it cannot be read.
std::optional<WindowGeometry> GeometryOf(const std::string& id);

}  // namespace gav::testing
