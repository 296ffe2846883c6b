// The keys the window keeps for itself, row by row.
#include "platform/window/window_controls.h"

#include <gtest/gtest.h>

#include <string>

namespace gav {
namespace {

// Checks which key presses ControlOfKey claims for the window and which it answers with kNone. A
// row pairs an SDL scancode and modifier mask with the expected control, and one parameterized
// test runs once per row. In these rows F11 toggles full screen with or without modifiers, while
// Enter does so only with the left Alt.
struct ControlCase {
  const char* name;
  SDL_Scancode scancode;
  std::uint16_t modifiers;
  WindowControl control;
};

// Extra Shift or NumLock bits must not spoil a match: KMOD_LALT | KMOD_NUM still toggles, so the
// left Alt bit has to be picked out of the mask, not the whole mask compared.
const ControlCase kControlCases[] = {
    {"F11", SDL_SCANCODE_F11, KMOD_NONE, WindowControl::kToggleFullScreen},
    {"F11WithShift", SDL_SCANCODE_F11, KMOD_LSHIFT, WindowControl::kToggleFullScreen},
    {"F11WithNumLock", SDL_SCANCODE_F11, KMOD_NUM, WindowControl::kToggleFullScreen},
    {"LeftAltEnter", SDL_SCANCODE_RETURN, KMOD_LALT, WindowControl::kToggleFullScreen},
    {"LeftAltPadEnter", SDL_SCANCODE_KP_ENTER, KMOD_LALT | KMOD_NUM,
     WindowControl::kToggleFullScreen},
    {"LeftAltShiftEnter", SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LSHIFT,
     WindowControl::kToggleFullScreen},
    // Enter is gav's key (0Dh) unless the left Alt is held.
    {"EnterAlone", SDL_SCANCODE_RETURN, KMOD_NONE, WindowControl::kNone},
    {"AltGrEnterIsEnter", SDL_SCANCODE_RETURN, KMOD_RALT, WindowControl::kNone},
    {"CtrlEnterIsEnter", SDL_SCANCODE_RETURN, KMOD_LCTRL, WindowControl::kNone},
    // Neighbours that are gav's keys or nothing.
    {"F10IsGavs", SDL_SCANCODE_F10, KMOD_NONE, WindowControl::kNone},
    {"F12IsNothingOfTheWindows", SDL_SCANCODE_F12, KMOD_NONE, WindowControl::kNone},
    {"LeftAltLetterIsGavs", SDL_SCANCODE_F, KMOD_LALT, WindowControl::kNone},
};

class ControlOfKeyTest : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlOfKeyTest, IsTheRowsControl) {
  const ControlCase& row = GetParam();
  EXPECT_EQ(ControlOfKey(row.scancode, row.modifiers), row.control);
}

// The row name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Keys, ControlOfKeyTest, ::testing::ValuesIn(kControlCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace gav
