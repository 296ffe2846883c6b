// The type-ahead buffer: keys from the terminal and from a second source (the
// window while it is open) in one queue, in the order they arrived. With no
// source that can type, every read is a break request, so a run without a
// terminal never hangs. The break request itself is the signal watch's
// (SIGINT, SIGTERM, SIGHUP) or a source's (the window closed).
#pragma once

#include <cstdint>
#include <deque>

#include "platform/key_source.h"
#include "platform/keyboard.h"

namespace gav {

class KeyQueue : public Keyboard {
 public:
  explicit KeyQueue(KeySource* terminal, KeySource* second = nullptr);
  // The keys already queued stay queued when the second source changes or
  // goes; a source that goes is asked one last time first.
  void SetSecondSource(KeySource* source);

  bool KeyWaiting() override;
  int ReadKey() override;
  bool BreakPending() override;
  void DiscardTypeAhead() override;

 private:
  // Gathers what the sources have, without waiting.
  void Gather();
  // Blocks in poll until input, a signal or a source's wait limit.
  void Wait();
  bool CanType() const;

  KeySource* terminal_;
  KeySource* second_;
  std::deque<std::uint8_t> keys_;
  bool break_pending_ = false;
};

}  // namespace gav
