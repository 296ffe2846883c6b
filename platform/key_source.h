// A source of key bytes for the type-ahead queue: the terminal, the window.
//
// The queue asks each source for what it has without waiting, and waits for
// all of them at once in one poll(2): on the sources' descriptors, or for a
// source without one, for WaitLimitMs at the most.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace gav {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // A descriptor readable when input waits, or -1.
  virtual int EventDescriptor() = 0;
  // Milliseconds after which the source wants a look even without input (a
  // lone Esc's wait for the rest of a sequence, a window without a
  // descriptor), or -1 for none.
  virtual int WaitLimitMs() = 0;
  // Appends the key bytes that wait; sets break_request for a break (the
  // window closed, Ctrl-Break in it). Never waits.
  virtual void Pump(std::deque<std::uint8_t>& keys, bool& break_request) = 0;
  // True once the source can never give a key again (a terminal hung up).
  virtual bool Gone() const { return false; }
  // Called before each wait, e.g. to redraw after an expose or a resize.
  virtual void Idle() {}
};

// How a display that takes keys while it is open (the window) joins the
// queue: called with itself when it opens and with null when it closes. The
// keys it gave stay queued.
using KeySourceSlot = std::function<void(KeySource* source)>;

}  // namespace gav
