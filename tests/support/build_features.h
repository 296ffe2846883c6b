// Which display back ends this build of gav has. A build may leave out the
// window and the terminal graphics (the headless preset leaves out both); a
// test that needs one checks here and skips, saying which it needs, so the
// same suite runs on every build. gav_test passes the build's answers in.
#pragma once

#ifndef GAV_BUILT_WITH_WINDOW
#error "gav_test (tests/CMakeLists.txt) names the build's back ends"
#endif

namespace gav::testing {

inline constexpr bool kBuiltWithWindow = GAV_BUILT_WITH_WINDOW;
inline constexpr bool kBuiltWithTerminalGraphics = GAV_BUILT_WITH_TERMINAL_GRAPHICS;

inline constexpr const char* kNeedsWindow = "needs the window, which this build leaves out";
inline constexpr const char* kNeedsTerminalGraphics =
    "needs the terminal graphics, which this build leaves out";

}  // namespace gav::testing
