/*
 * Joins the signal watch to the terminal by passing four of the terminal's functions as named
 * hooks; the watch decides when each one runs.
 */
#include "wiring/linux/signal_start.h"

#include "platform/posix/signal_watch.h"
#include "platform/terminal/terminal.h"

namespace gav {

void StartSignalWatch() {
  WatchSignals(SignalHooks{
      .hand_back = HandTerminalBack,
      .take_again = TakeTerminalAgain,
      .on_hang_up = NoteTerminalHangUp,
      .on_resize = RequestTerminalRedraw,
  });
}

}  // namespace gav
