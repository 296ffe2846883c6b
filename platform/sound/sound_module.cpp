/*
 * Hands out, through one C-linkage function, a constant table whose single entry opens the SDL
 * speaker.
 */
#include "platform/sound/sound_module.h"

#include "platform/sound/sdl_speaker.h"

namespace gav {

namespace {

std::unique_ptr<Speaker> TryOpen() {
  return SdlSpeaker::TryOpen();
}

constexpr SoundModule kSoundModule{TryOpen};

}  // namespace

}  // namespace gav

extern "C" const gav::SoundModule* gav_sound_module() {
  return &gav::kSoundModule;
}
