// The ways the terminal display can draw the page (GAV_TERMINAL_GRAPHICS
// names one) and the colour depths of the symbols display
// (GAV_TERMINAL_COLORS). Header-only, so the settings can name the choices
// in a build without terminal graphics.
#pragma once

namespace gav {

enum class TerminalGraphics { kSixel, kKitty, kSymbols };
enum class TerminalColors { kTrueColor, kColors256, kColors16, kMonochrome };

}  // namespace gav
