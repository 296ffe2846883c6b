// The text mode cursor's blink: lit and dark by turns, each for 267 ms (about
// 1.9 blinks a second), lit first from the moment the text mode is shown.
//
// It tells the phase for a time since that moment and how long the phase
// lasts yet; it reads no clock and draws nothing. A host keeps the moment,
// asks the phase when it draws (text_mode_pixels.h) and wakes up when the
// phase is over.
#pragma once

#include <chrono>

#include "platform/text_mode/text_mode_pixels.h"

namespace gav {

inline constexpr std::chrono::milliseconds kCursorBlinkHalfPeriod{267};

constexpr CursorPhase CursorPhaseAfter(std::chrono::nanoseconds shown_for) {
  return (shown_for / kCursorBlinkHalfPeriod) % 2 == 0 ? CursorPhase::kLit : CursorPhase::kDark;
}

constexpr std::chrono::nanoseconds CursorPhaseLeft(std::chrono::nanoseconds shown_for) {
  return kCursorBlinkHalfPeriod - shown_for % kCursorBlinkHalfPeriod;
}

}  // namespace gav
