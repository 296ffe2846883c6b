#include "platform/browser/dom_keyboard.h"

#include <emscripten.h>

namespace gav {

namespace {

// clang-format off
EM_JS(void, ResetKeys, (), { GavKeys.reset(); });
EM_JS(int, KeysWaiting, (), { return GavKeys.waiting() ? 1 : 0; });
EM_JS(int, BreakNoted, (), { return GavKeys.breakPending ? 1 : 0; });
EM_JS(void, DropTypeAhead, (), { GavKeys.queue.length = 0; });
// The next key byte, or -1 for the break; waits for the page's next key event.
EM_ASYNC_JS(int, AwaitKey, (), { return await GavKeys.next(); });
// True when the browser has not had its turn for a frame's time.
EM_JS(int, TurnDue, (), { return GavKeys.turnDue() ? 1 : 0; });
// Lets the browser run its queued events (keys among them), then goes on.
EM_ASYNC_JS(void, GiveTurn, (), { await GavKeys.turn(); });
// clang-format on

}  // namespace

DomKeyboard::DomKeyboard() {
  ResetKeys();
}

bool DomKeyboard::KeyWaiting() {
  return KeysWaiting() != 0;
}

int DomKeyboard::ReadKey() {
  if (BreakPending()) return kBreakRequest;
  return AwaitKey();
}

bool DomKeyboard::BreakPending() {
  return BreakNoted() != 0;
}

void DomKeyboard::DiscardTypeAhead() {
  DropTypeAhead();
}

}  // namespace gav
