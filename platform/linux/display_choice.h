// The display GAV_DISPLAY asks for, with the ones further down the list
// (window, terminal, nothing) standing by for when it cannot be had.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/linux/settings.h"

namespace gav {

class Terminal;
class KeyQueue;
class NoticeBoard;

// Nothing is opened here: a window or terminal graphics are tried when
// graphics mode is first entered. A display the user named that cannot be
// had is posted on `notices` with the one that stands in.
std::unique_ptr<Display> ChooseDisplay(const Settings& settings, Terminal* terminal,
                                       KeyQueue& keyboard, NoticeBoard& notices);

}  // namespace gav
