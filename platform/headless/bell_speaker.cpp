#include "platform/headless/bell_speaker.h"

#include <chrono>
#include <thread>
#include <utility>

namespace gav {

BellSpeaker::BellSpeaker(std::function<void()> ring) : ring_(std::move(ring)) {}

void BellSpeaker::Sound(unsigned hertz) {
  // A tone already on is the same pulse with a new pitch: no second ring.
  if (hertz == 0 || sounding_) return;
  sounding_ = true;
  if (ring_) ring_();
}

void BellSpeaker::NoSound() {
  sounding_ = false;
}

void BellSpeaker::Delay(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace gav
