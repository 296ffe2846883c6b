// The ways the terminal display can draw the page (GAV_TERMINAL_GRAPHICS
// names one) and the colour depths of its symbols (GAV_TERMINAL_COLORS).
// Only the names live here, beside the interfaces, so the settings name the
// choices in every build; how each is asked for, detected and drawn is the
// terminal graphics back end's (platform/terminal/graphics/).
#pragma once

namespace gav {

enum class TerminalGraphics { kSixel, kKitty, kSymbols };
enum class TerminalColors { kTrueColor, kColors256, kColors16, kMonochrome };

}  // namespace gav
