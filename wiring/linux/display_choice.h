// The display GAV_DISPLAY asks for, with the ones further down the list
// (window, terminal, nothing) standing by for when it cannot be had.
#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/desktop.h"
#include "platform/display.h"
#include "platform/headless/recording_fault.h"
#include "wiring/linux/settings.h"

namespace gav {

class Terminal;
class KeyQueue;
class NoticeBoard;

// True when the window shows graphics mode: GAV_DISPLAY=window, or auto
// with a desktop present in a build that has it.
bool WindowIsTheDisplay(const Settings& settings, const Desktop& desktop);

// Nothing is opened here: a window or terminal graphics are tried when
// graphics mode is first entered. A display the user named that cannot be
// had is posted on `notices` with the one that stands in, and so is a named
// display with nothing to stand in but no display at all; record:DIR tells
// `recording_fault` of a frame it cannot write. When
// `window_console` is given, the window is put first in the list even
// without a desktop, and `window_console` receives the console on that same
// window: the window becomes the whole monitor (null in a build without the
// window).
std::unique_ptr<Display> ChooseDisplay(const Settings& settings, const Desktop& desktop,
                                       Terminal* terminal, KeyQueue& keyboard, NoticeBoard& notices,
                                       RecordingFault recording_fault,
                                       std::unique_ptr<Console>* window_console = nullptr);

// The terminal graphics' own reading of a GAV_TERMINAL_SYMBOLS value (none in
// a build without them).
SymbolsCheck TerminalSymbolsCheck();

}  // namespace gav
