#include "platform/sound/sdl_speaker.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/sound/quiet_sound_library.h"

namespace gav {

namespace {

constexpr int kRequestedRate = 44100;
constexpr std::int16_t kAmplitude = 8000;
// Small device buffers keep the tone close to the wait that asked for it.
constexpr Uint16 kDeviceSamples = 512;
constexpr std::chrono::milliseconds kDrainLimit{300};
constexpr int kLeadBuffers = 2;

}  // namespace

std::unique_ptr<SdlSpeaker> SdlSpeaker::TryOpen() {
  SilenceSoundLibraryErrors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec wanted{};
  wanted.freq = kRequestedRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceSamples;
  wanted.callback = nullptr;  // queued, never pulled by a callback
  SDL_AudioSpec obtained{};
  // No change allowed: SDL converts our mono 16-bit samples for the device.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlSpeaker>(new SdlSpeaker(device, obtained.freq, obtained.samples));
}

SdlSpeaker::SdlSpeaker(SDL_AudioDeviceID device, int rate, int device_samples)
    : device_(device),
      rate_(rate),
      device_samples_(device_samples),
      tone_(static_cast<unsigned>(rate), kAmplitude) {}

SdlSpeaker::~SdlSpeaker() {
  // What is queued is the end of the last wait, at most a device buffer or
  // two: let it play out, then drop anything a stalled device still holds.
  const auto give_up = std::chrono::steady_clock::now() + kDrainLimit;
  while (SDL_GetQueuedAudioSize(device_) > 0 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  SDL_ClearQueuedAudio(device_);
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Sound(unsigned hertz) {
  tone_.Sound(hertz);
}

void SdlSpeaker::NoSound() {
  tone_.NoSound();
}

void SdlSpeaker::Delay(unsigned milliseconds) {
  Queue(milliseconds);
  // The wait ends when the device has played this span, that is when no more
  // than the lead is left queued: the device's clock times the pulses, and
  // the queue is topped up before it can run dry. A device that stops
  // playing does not hold the program up for long.
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds) + kDrainLimit;
  while (SDL_GetQueuedAudioSize(device_) > LeadBytes() &&
         std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

Uint32 SdlSpeaker::LeadBytes() const {
  return static_cast<Uint32>(kLeadBuffers * device_samples_ * sizeof(std::int16_t));
}

void SdlSpeaker::Queue(unsigned milliseconds) {
  // The device takes a whole buffer at each pull, sometimes two at once.
  // Starting from an empty queue, a lead of silence ahead of the sound keeps
  // the queue from running dry between two waits, which would stretch a span.
  if (SDL_GetQueuedAudioSize(device_) == 0) {
    const std::vector<std::int16_t> lead(LeadBytes() / sizeof(std::int16_t), 0);
    SDL_QueueAudio(device_, lead.data(), LeadBytes());
  }
  std::uint64_t left = std::uint64_t{milliseconds} * static_cast<unsigned>(rate_) / 1000;
  std::array<std::int16_t, 2048> chunk{};
  while (left > 0) {
    std::size_t count = 0;
    while (count < chunk.size() && count < left) {
      chunk[count++] = tone_.NextSample();
    }
    if (SDL_QueueAudio(device_, chunk.data(), static_cast<Uint32>(count * sizeof(std::int16_t))) !=
        0)
      return;  // the device is gone: the tone is silent, the wait still counts
    left -= count;
  }
}

}  // namespace gav
