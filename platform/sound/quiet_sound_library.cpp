#include "platform/sound/quiet_sound_library.h"

#include <alsa/asoundlib.h>

namespace gav {
namespace {

void DropAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                   const char* /*format*/, ...) {}

}  // namespace

void SilenceSoundLibraryErrors() {
  snd_lib_error_set_handler(DropAlsaError);
}

}  // namespace gav
