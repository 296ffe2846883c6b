// The speaker recorded into a WAV file (GAV_SPEAKER=wav:FILE).
//
//   RIFF header, 44 bytes: PCM, 1 channel, 44100 Hz, 16-bit little-endian
//   data: one sample per 1/44100 s of every wait, the tone on or off
//
// A tone is a square wave at its frequency, of amplitude kWavAmplitude,
// starting on its positive half; silence is 0. Only the waits give the file
// its length, as only the waits let a real speaker be heard: a tone started
// and stopped without a wait between leaves nothing.
//
// A symbolic link that another user left in a sticky, world-writable folder
// is not followed (platform/planted_links.h), so no one can have gav
// truncate a file of theirs choosing; a link the user may follow is, to the
// file at its end.
//
// The file is replaced at construction and its header sizes are brought up
// to date after every wait, so it is a complete WAV however gav ends. Waits
// take real time, so the alert lasts as long as with a real speaker.
//
// The file is opened without waiting, so a FIFO in its place cannot hold
// the run, and only a regular file is recorded into. A write that fails (a
// full disk) ends the recording: the file is cut back to the whole samples
// it holds, its header says exactly those (or, when not even the
// header could be written, it is left empty), the waits go on in silence, and
// the failure is told once to the RecordingFault.
#pragma once

#include <cstdint>
#include <string>

#include "platform/headless/recording_fault.h"
#include "platform/speaker.h"
#include "platform/square_wave.h"

namespace gav {

inline constexpr unsigned kWavSampleRate = 44100;
inline constexpr std::int16_t kWavAmplitude = 12000;

class WavSpeaker : public Speaker {
 public:
  // Throws std::runtime_error ("cannot write FILE: reason") when the file
  // cannot be created or is no regular file.
  explicit WavSpeaker(const std::string& path, RecordingFault fault = {});
  ~WavSpeaker() override;
  WavSpeaker(const WavSpeaker&) = delete;
  WavSpeaker& operator=(const WavSpeaker&) = delete;

  void Sound(unsigned hertz) override;
  void NoSound() override;
  void Delay(unsigned milliseconds) override;

 private:
  void Record(unsigned milliseconds);
  void WriteHeader();
  // After a write of samples up to `samples_tried` failed with
  // `error_number`: the recording ends with the whole samples the file holds.
  void Lose(int error_number, std::uint64_t samples_tried);

  std::string path_;
  RecordingFault fault_;
  bool lost_ = false;
  bool header_held_ = true;  // false once the header itself could not be written
  int descriptor_ = -1;
  SquareWave tone_{kWavSampleRate, kWavAmplitude};
  std::uint64_t milliseconds_ = 0;  // recorded so far
  std::uint64_t data_samples_ = 0;  // written so far
};

}  // namespace gav
