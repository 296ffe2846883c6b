// The speaker's tone as 16-bit samples: a square wave of the last frequency
// Sound set, silence after NoSound. The phase runs on while the frequency
// stays the same (a pause within one tone keeps it), and starts again at a
// new frequency on its positive half. Both speakers that make samples (the
// sound device and the WAV recording) take them from here.
#pragma once

#include <cstdint>

namespace gav {

class SquareWave {
 public:
  SquareWave(unsigned sample_rate, std::int16_t amplitude)
      : sample_rate_(sample_rate), amplitude_(amplitude) {}

  void Sound(unsigned hertz) {
    if (hertz_ != hertz) tone_samples_ = 0;
    hertz_ = hertz;
  }
  void NoSound() { hertz_ = 0; }

  std::int16_t NextSample() {
    if (hertz_ == 0) return 0;
    // Half periods since the tone began: even on the positive half.
    const std::uint64_t half_periods = tone_samples_ * 2 * hertz_ / sample_rate_;
    ++tone_samples_;
    return (half_periods % 2 == 0) ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
  }

 private:
  unsigned sample_rate_;
  std::int16_t amplitude_;
  unsigned hertz_ = 0;
  std::uint64_t tone_samples_ = 0;
};

}  // namespace gav
