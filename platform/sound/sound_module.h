// Sound as a module: the wiring opens it (and so SDL2 and ALSA) at the first
// tone of a run whose speaker is automatic. The one entry point hands back
// the opener of the SdlSpeaker of sdl_speaker.h.
#pragma once

#include <memory>

#include "platform/speaker.h"

namespace gav {

struct SoundModule {
  // Null when there is no audio device to open.
  std::unique_ptr<Speaker> (*try_open)();
};

}  // namespace gav

extern "C" const gav::SoundModule* gav_sound_module();
