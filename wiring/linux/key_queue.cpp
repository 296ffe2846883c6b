/*
 * Merges key sources and break signals into one queue. Gather pumps the sources into keys_ and
 * latches a break in break_pending_, which nothing here clears. ReadKey alternates Gather and Wait
 * until it has a key or a break.
 */
#include "wiring/linux/key_queue.h"

#include <poll.h>

#include <algorithm>
#include <array>

#include "platform/posix/signal_watch.h"
#include "wiring/linux/signal_start.h"

namespace gav {

namespace {

bool Usable(const KeySource* source) {
  return source != nullptr && !source->Gone();
}

}  // namespace

KeyQueue::KeyQueue(KeySource* terminal, KeySource* second) : terminal_(terminal), second_(second) {
  StartSignalWatch();
}

void KeyQueue::SetSecondSource(KeySource* source) {
  // Runs while second_ still points to the departing source, so its last keys and break request
  // are kept.
  if (source == nullptr) Gather();
  second_ = source;
}

bool KeyQueue::CanType() const {
  return Usable(terminal_) || second_ != nullptr;
}

void KeyQueue::Gather() {
  for (KeySource* source : {terminal_, second_}) {
    if (!Usable(source)) continue;
    bool break_request = false;
    source->Pump(keys_, break_request);
    if (break_request) break_pending_ = true;
  }
  if (BreakSignalled()) break_pending_ = true;
}

bool KeyQueue::KeyWaiting() {
  Gather();
  return break_pending_ || !keys_.empty();
}

int KeyQueue::ReadKey() {
  for (;;) {
    Gather();
    // A break overtakes queued keys and stays pending, so later calls return it too.
    if (break_pending_) return kBreakRequest;
    if (!keys_.empty()) {
      const std::uint8_t key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (!CanType()) {
      // Nothing can ever type a key: waiting would never end.
      break_pending_ = true;
      return kBreakRequest;
    }
    Wait();
  }
}

void KeyQueue::Wait() {
  std::array<pollfd, 3> watched{};
  nfds_t count = 0;
  int timeout_ms = -1;
  if (SignalWakeDescriptor() >= 0) watched[count++] = {SignalWakeDescriptor(), POLLIN, 0};
  for (KeySource* source : {terminal_, second_}) {
    if (!Usable(source)) continue;
    source->Idle();
    const int descriptor = source->EventDescriptor();
    if (descriptor >= 0) watched[count++] = {descriptor, POLLIN, 0};
    const int limit = source->WaitLimitMs();
    // The shortest limit wins and a negative one sets none: -1 and 50 make poll wait 50 ms at
    // most, two of -1 leave it without a timeout.
    if (limit >= 0 && (timeout_ms < 0 || limit < timeout_ms)) timeout_ms = std::max(limit, 0);
  }
  // A signal that came between the last look and this poll has written to the
  // wake pipe, so the poll returns at once.
  if (BreakSignalled()) return;
  ::poll(watched.data(), count, timeout_ms);
  DrainSignalWake();
}

bool KeyQueue::BreakPending() {
  if (BreakSignalled()) break_pending_ = true;
  return break_pending_;
}

void KeyQueue::DiscardTypeAhead() {
  // Gathering first drops keys still held by the sources as well; a break found on the way stays
  // latched.
  Gather();
  keys_.clear();
}

}  // namespace gav
