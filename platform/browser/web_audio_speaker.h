// The PC speaker of the web page: a square wave through Web Audio, and the
// millisecond wait as a timer that gives the browser its turn.
//
// Browsers let a page sound only after the visitor's first key or click; until
// then the tone is silent but every Delay still takes its time, so the
// program's timing does not depend on whether it can be heard.
#pragma once

#include "platform/speaker.h"

namespace gav {

class WebAudioSpeaker : public Speaker {
 public:
  void Sound(unsigned hertz) override;
  void NoSound() override;
  void Delay(unsigned milliseconds) override;
};

}  // namespace gav
