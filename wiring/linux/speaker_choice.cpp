/*
 * Makes the speaker the settings ask for, in two steps: OpenWavSpeaker opens a recording early,
 * and ChooseSpeaker later hands that recorder on or builds one of the other kinds. The automatic
 * speaker puts off its own choice between sound device and bell until it is used.
 */
#include "wiring/linux/speaker_choice.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/headless/bell_speaker.h"
#include "platform/headless/null_speaker.h"
#include "platform/headless/wav_speaker.h"
#include "platform/terminal/terminal.h"
#include "wiring/linux/linux_devices.h"
#if GAV_HAVE_SOUND
#include "platform/sound/sound_module.h"
#include "wiring/linux/back_end_module.h"
#endif

namespace gav {

namespace {

// The function returned holds the bare pointer, so the terminal must outlive any speaker that
// rings through it.
std::function<void()> BellOf(Terminal* terminal) {
  if (terminal == nullptr) return [] {};
  return [terminal] { terminal->WriteRaw("\a"); };
}

// The sound device (and its module) is opened at the first tone, not at
// start-up: most runs never sound the alert. Without a device or the module
// the terminal bell stands in.
class AutoSpeaker : public Speaker {
 public:
  explicit AutoSpeaker(Terminal* terminal) : terminal_(terminal) {}

  void Sound(unsigned hertz) override { Chosen().Sound(hertz); }
  void NoSound() override {
    // With nothing chosen yet there is no tone to stop, and silence is no reason to open the
    // device.
    if (chosen_) chosen_->NoSound();
  }
  void Delay(unsigned milliseconds) override { Chosen().Delay(milliseconds); }

 private:
  // Chooses once and keeps the result: after a fall back to the bell the device is not tried
  // again. A Delay before any tone makes the choice too.
  Speaker& Chosen() {
    if (!chosen_) {
#if GAV_HAVE_SOUND
      if (const auto* sound = OpenModule<SoundModule>("sound")) chosen_ = sound->try_open();
#endif
      // Reached with chosen_ still null when the module did not open or its try_open gave no
      // speaker.
      if (!chosen_) chosen_ = std::make_unique<BellSpeaker>(BellOf(terminal_));
    }
    return *chosen_;
  }

  Terminal* terminal_;
  std::unique_ptr<Speaker> chosen_;
};

}  // namespace

std::unique_ptr<Speaker> OpenWavSpeaker(const Settings& settings, RecordingFault fault) {
  if (settings.speaker != SpeakerKind::kWav) return nullptr;
  try {
    return std::make_unique<WavSpeaker>(settings.wav_path, std::move(fault));
  } catch (const std::runtime_error& error) {
    // Rethrown as a SettingError, so that a recording that cannot start is reported like any other
    // unusable value, with its variable named.
    throw SettingError{std::string("GAV_SPEAKER=wav:") + settings.wav_path + ": " + error.what()};
  }
}

std::unique_ptr<Speaker> ChooseSpeaker(const Settings& settings, Terminal* terminal,
                                       std::unique_ptr<Speaker> wav) {
  switch (settings.speaker) {
    case SpeakerKind::kNone:
      return std::make_unique<NullSpeaker>();
    case SpeakerKind::kWav:
      // Null unless OpenWavSpeaker was called with these same settings.
      return wav;
    case SpeakerKind::kBell:
      return std::make_unique<BellSpeaker>(BellOf(terminal));
    case SpeakerKind::kAuto:
      break;
  }
  return std::make_unique<AutoSpeaker>(terminal);
}

}  // namespace gav
