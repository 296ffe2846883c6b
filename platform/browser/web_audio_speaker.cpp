/*
 * Forwards tones to the page's GavSpeaker and makes Delay a setTimeout promise, during which the
 * C++ call stays suspended while the browser runs its events.
 */
#include "platform/browser/web_audio_speaker.h"

#include <emscripten.h>

namespace gav {

namespace {

// clang-format off
EM_JS(void, StartTone, (unsigned hertz), { GavSpeaker.sound(hertz); });
EM_JS(void, StopTone, (), { GavSpeaker.quiet(); });
EM_ASYNC_JS(void, AwaitTimer, (unsigned milliseconds), {
  await new Promise((resolve) => setTimeout(resolve, milliseconds));
});
// clang-format on

}  // namespace

void WebAudioSpeaker::Sound(unsigned hertz) {
  StartTone(hertz);
}

void WebAudioSpeaker::NoSound() {
  StopTone();
}

void WebAudioSpeaker::Delay(unsigned milliseconds) {
  // A tone already started keeps sounding meanwhile; only NoSound asks for quiet.
  AwaitTimer(milliseconds);
}

}  // namespace gav
