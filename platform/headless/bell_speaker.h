// The terminal bell standing in for the speaker: one ring for each tone
// started, the waits in real time. The bell has no pitch and no length.
#pragma once

#include <functional>

#include "platform/speaker.h"

namespace gav {

class BellSpeaker : public Speaker {
 public:
  explicit BellSpeaker(std::function<void()> ring);
  void Sound(unsigned hertz) override;
  void NoSound() override;
  void Delay(unsigned milliseconds) override;

 private:
  std::function<void()> ring_;
  bool sounding_ = false;
};

}  // namespace gav
