// The ways the terminal display can draw the page; GAV_TERMINAL_GRAPHICS
// names one. Header-only, so the settings can name the choice in a build
// without terminal graphics.
#pragma once

namespace gav {

enum class TerminalGraphics { kSixel, kKitty, kSymbols };

}  // namespace gav
