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

// Whether the terminal gav runs in draws images of its own (sixel, kitty).
enum class TerminalImages { kNone, kOwn };

// True when the window shows graphics mode, in a build that has it:
// GAV_DISPLAY=window, or auto with a desktop present and no terminal that
// draws images of its own (such a terminal is where the user looks).
bool WindowIsTheDisplay(const Settings& settings, const Desktop& desktop,
                        TerminalImages terminal_images);

// True when the window is the console: GAV_CONSOLE=window, or auto while the
// window is the display, so that the window is the whole monitor for the run
// and no window opens and closes between viewings.
bool WindowIsTheConsole(const Settings& settings, bool window_is_the_display);

// Nothing is opened here: a window or terminal graphics are tried when
// graphics mode is first entered. Only for the automatic choice with a
// desktop present is the terminal asked at once what it draws. A display the
// user named that cannot be had is posted on `notices` with the one that
// stands in, and so is a named display with nothing to stand in but no
// display at all; record:DIR tells `recording_fault` of a frame it cannot
// write. When the window is the console (WindowIsTheConsole) and
// `window_console` is given, the window is put first in the list even
// without a desktop, and `window_console` receives the console on that same
// window: the window becomes the whole monitor (it stays null otherwise and
// in a build without the window).
std::unique_ptr<Display> ChooseDisplay(const Settings& settings, const Desktop& desktop,
                                       Terminal* terminal, KeyQueue& keyboard, NoticeBoard& notices,
                                       RecordingFault recording_fault,
                                       std::unique_ptr<Console>* window_console = nullptr);

// The terminal graphics' own reading of a GAV_TERMINAL_SYMBOLS value (none in
// a build without them).
SymbolsCheck TerminalSymbolsCheck();

}  // namespace gav
