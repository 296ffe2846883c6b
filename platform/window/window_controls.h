// The keys the window keeps for itself, as a monitor keeps its own buttons.
//
//   F11 (any modifiers)          full screen and back
//   left Alt + Enter (either)    full screen and back
//
// They act on the window before its keys are read (window_keys.h), so gav's
// keyboard never sees them: a viewing goes on after one as if nothing had
// been typed. A key held down acts once; its repeats do nothing. Only the
// left Alt is Alt, as in window_keys.h (the right one is AltGr on many
// layouts).
//
// Full screen is the desktop's (SDL_WINDOW_FULLSCREEN_DESKTOP): the window
// covers its monitor at the monitor's own mode, the page drawn in the largest
// 4:3 area as at any window size. A window opened later in the run opens as
// the last one was left.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

namespace gav {

enum class WindowControl { kNone, kToggleFullScreen };

// What a key press does to the window itself; kNone leaves it to the keys.
WindowControl ControlOfKey(SDL_Scancode scancode, std::uint16_t modifiers);

}  // namespace gav
