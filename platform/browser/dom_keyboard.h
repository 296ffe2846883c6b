// The keyboard of the web page: key bytes from the DOM's key events, in the
// order they came, and Ctrl+C as the break request.
//
// dom_keys.js turns each keydown into the PC key bytes the terminal would
// send (by the table of dom_key_table.h, which the constructor hands it) and
// queues them; this back end hands them to the core. ReadKey gives the browser its turn while it
// waits: the wait is a Promise that the next key resolves, reached through Asyncify, never a spin.
// KeyWaiting, which never waits, still gives the browser a turn once a frame
// (16 ms), so a key typed during a long task (F10 in a hard copy) arrives.
// It does not draw, and knows nothing of the page's other parts.
#pragma once

#include "platform/keyboard.h"

namespace gav {

class DomKeyboard : public Keyboard {
 public:
  // Empties the queue and forgets a break request of an earlier run.
  DomKeyboard();
  bool KeyWaiting() override;
  int ReadKey() override;
  bool BreakPending() override;
  void DiscardTypeAhead() override;
};

}  // namespace gav
