// The desktop a window may open on, as the environment names it: X11
// (DISPLAY), Wayland (WAYLAND_DISPLAY), and whether the user names the
// window system's video driver (SDL_VIDEODRIVER) for the window to take as
// it stands.
//
// The wiring reads it once at start and hands it to the display choice and
// to the window; no back end reads the environment for it. A variable set
// to the empty string counts as unset.
#pragma once

#include "platform/environment.h"

namespace gav {

struct Desktop {
  bool x11 = false;
  bool wayland = false;
  bool video_driver_named = false;

  bool Present() const { return x11 || wayland; }
};

inline Desktop ReadDesktop(const Environment& environment) {
  const auto set = [&environment](const char* name) {
    const char* value = environment(name);
    return value != nullptr && *value != '\0';
  };
  return Desktop{set("DISPLAY"), set("WAYLAND_DISPLAY"), set("SDL_VIDEODRIVER")};
}

}  // namespace gav
