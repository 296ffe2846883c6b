/*
 * Merges keys from a terminal and a second source, either of which may be null, into one queue,
 * with break requests kept as a flag beside it. Gather refills both without waiting; ReadKey
 * alternates Gather and Wait until there is something to return. Wait sleeps in poll on the signal
 * wake descriptor, the terminal and the source.
 */
#include <poll.h>

#include <algorithm>

#include "platform/terminal/terminal.h"

namespace gav {

TerminalKeyboard::TerminalKeyboard(Terminal* terminal, KeySource* source)
    : terminal_(terminal), source_(source) {
  WatchSignals();
}

void TerminalKeyboard::Gather() {
  if (terminal_ != nullptr && !terminal_->Gone()) {
    terminal_->ReadInput(keys_);
    terminal_->ExpirePending(keys_);
  }
  if (source_ != nullptr) {
    bool break_request = false;
    source_->Pump(keys_, break_request);
    if (break_request) break_pending_ = true;
  }
  if (BreakSignalled()) break_pending_ = true;
}

bool TerminalKeyboard::KeyWaiting() {
  Gather();
  return break_pending_ || !keys_.empty();
}

int TerminalKeyboard::ReadKey() {
  for (;;) {
    Gather();
    // A break goes ahead of queued keys and stays pending after it is returned.
    if (break_pending_) return kBreakRequest;
    if (!keys_.empty()) {
      const std::uint8_t key = keys_.front();
      keys_.pop_front();
      return key;
    }
    const bool terminal_usable = terminal_ != nullptr && !terminal_->Gone();
    if (!terminal_usable && source_ == nullptr) {
      // Nothing can ever type a key: waiting would never end.
      break_pending_ = true;
      return kBreakRequest;
    }
    Wait();
  }
}

void TerminalKeyboard::Wait() {
  pollfd watched[3];
  nfds_t count = 0;
  int timeout_ms = -1;
  // A negative limit means none: limits of -1, 70 and 20 leave a timeout of 20.
  const auto shorten = [&timeout_ms](int limit) {
    if (limit >= 0 && (timeout_ms < 0 || limit < timeout_ms)) timeout_ms = limit;
  };
  if (SignalWakeDescriptor() >= 0) watched[count++] = {SignalWakeDescriptor(), POLLIN, 0};
  if (terminal_ != nullptr && !terminal_->Gone()) {
    terminal_->ServiceRedraw();
    watched[count++] = {terminal_->Descriptor(), POLLIN, 0};
    shorten(terminal_->PendingTimeoutMs());
  }
  if (source_ != nullptr) {
    source_->Idle();
    const int descriptor = source_->EventDescriptor();
    if (descriptor >= 0) {
      watched[count++] = {descriptor, POLLIN, 0};
    } else {
      // Without a descriptor the source is polled by interval, at least 1 ms, since 0 would spin.
      shorten(std::max(source_->PollIntervalMs(), 1));
    }
  }
  // A signal that came between the last look and this poll has written to the
  // wake pipe, so the poll returns at once.
  if (BreakSignalled()) return;
  ::poll(watched, count, timeout_ms);
  DrainSignalWake();
  if (terminal_ != nullptr && !terminal_->Gone()) terminal_->ServiceRedraw();
}

bool TerminalKeyboard::BreakPending() {
  if (BreakSignalled()) break_pending_ = true;
  return break_pending_;
}

void TerminalKeyboard::DiscardTypeAhead() {
  // Gathering first also discards what the terminal has sent but nobody has read; a break found on
  // the way is kept.
  Gather();
  keys_.clear();
}

}  // namespace gav
