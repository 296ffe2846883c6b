#include "platform/browser/dom_keyboard.h"

#include <emscripten.h>

#include <string>

#include "platform/browser/dom_key_table.h"
#include "platform/pc/scan_codes.h"

namespace gav {

namespace {

// clang-format off
EM_JS(void, ResetKeys, (), { GavKeys.reset(); });
EM_JS(void, DefineKey, (const char* name, int first, int second, int count), {
  GavKeys.define(UTF8ToString(name), [first, second].slice(0, count));
});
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
  for (const DomExtendedKey& key : kDomExtendedKeys) {
    DefineKey(std::string(key.key).c_str(), 0, key.scan_code, 2);
  }
  for (const DomControlKey& key : kDomControlKeys) {
    DefineKey(std::string(key.key).c_str(), key.byte, 0, 1);
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    DefineKey((std::string("Alt+") + letter).c_str(), 0, pc::LetterScanCode(letter), 2);
  }
}

// The core tests for a key while it works (the hard copy's F10); the keys
// typed meanwhile reach the queue only when the browser gets its turn.
bool DomKeyboard::KeyWaiting() {
  if (TurnDue() != 0) GiveTurn();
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
