#include "platform/window/window_controls.h"

#include <array>

namespace gav {
namespace {

// kAnyModifiers: the key acts whatever is held with it.
constexpr std::uint16_t kAnyModifiers = 0;

struct ControlKey {
  SDL_Scancode scancode;
  std::uint16_t held;  // each of these must be held (kAnyModifiers: none need be)
  WindowControl control;
};

constexpr std::array<ControlKey, 3> kControlKeys = {{
    {SDL_SCANCODE_F11, kAnyModifiers, WindowControl::kToggleFullScreen},
    {SDL_SCANCODE_RETURN, KMOD_LALT, WindowControl::kToggleFullScreen},
    {SDL_SCANCODE_KP_ENTER, KMOD_LALT, WindowControl::kToggleFullScreen},
}};

}  // namespace

WindowControl ControlOfKey(SDL_Scancode scancode, std::uint16_t modifiers) {
  for (const ControlKey& key : kControlKeys) {
    if (key.scancode == scancode && (modifiers & key.held) == key.held) return key.control;
  }
  return WindowControl::kNone;
}

}  // namespace gav
