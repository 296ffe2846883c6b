// The display GAV_DISPLAY asks for, with the ones further down the list
// (window, terminal, nothing) standing by for when it cannot be had.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/linux/settings.h"

namespace gav {

class Terminal;
class KeyQueue;

// Nothing is opened here: a window or terminal graphics are tried when
// graphics mode is first entered.
std::unique_ptr<Display> ChooseDisplay(const Settings& settings, Terminal* terminal,
                                       KeyQueue& keyboard);

// The terminal graphics' own reading of a GAV_TERMINAL_SYMBOLS value (none in
// a build without them).
SymbolsCheck TerminalSymbolsCheck();

}  // namespace gav
