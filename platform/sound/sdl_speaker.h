// The speaker as a real tone through SDL's audio device.
//
// Every wait queues exactly its length of sound, a square wave at the asked
// frequency while a tone is on, silence otherwise, and lasts until the device
// has played it; a short lead of silence keeps the queue from running dry,
// so the pulses and the pauses are as long as asked, to the sample. Only the audio subsystem of
// SDL is started, never video. Closing drops whatever is still queued, so no
// tone outlives the speaker, also when a break unwinds through an alert.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/speaker.h"
#include "platform/square_wave.h"

namespace gav {

class SdlSpeaker : public Speaker {
 public:
  // Null when SDL has no audio device to open.
  static std::unique_ptr<SdlSpeaker> TryOpen();
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void Sound(unsigned hertz) override;
  void NoSound() override;
  void Delay(unsigned milliseconds) override;

 private:
  SdlSpeaker(SDL_AudioDeviceID device, int rate, int device_samples);
  void Queue(unsigned milliseconds);
  Uint32 LeadBytes() const;

  SDL_AudioDeviceID device_;
  int rate_;
  int device_samples_;
  SquareWave tone_;
};

}  // namespace gav
