// A speaker that makes no sound: the waits still take their time, so an
// alert lasts its 150 ms whatever the speaker.
#pragma once

#include <chrono>
#include <thread>

#include "platform/speaker.h"

namespace gav {

class NullSpeaker : public Speaker {
 public:
  void Sound(unsigned) override {}
  void NoSound() override {}
  void Delay(unsigned milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

}  // namespace gav
