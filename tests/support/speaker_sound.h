// What a speaker played, read back: the samples of a WAV file with its header
// checked on the way, and the runs of sound between silences.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"

namespace gav::testing {

inline std::uint32_t Little(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int index = count - 1; index >= 0; --index) value = value << 8 | bytes.at(at + index);
  return value;
}

// The samples of a 44.1 kHz mono 16-bit WAV, its header checked on the way.
inline std::vector<std::int16_t> WavSamples(const std::string& path) {
  const std::vector<std::uint8_t> file = ReadBytes(path);
  EXPECT_GE(file.size(), 44u);
  if (file.size() < 44) return {};
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  EXPECT_EQ(Little(file, 4, 4), file.size() - 8) << "RIFF size";
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Little(file, 16, 4), 16u);
  EXPECT_EQ(Little(file, 20, 2), 1u) << "PCM";
  EXPECT_EQ(Little(file, 22, 2), 1u) << "mono";
  EXPECT_EQ(Little(file, 24, 4), 44100u);
  EXPECT_EQ(Little(file, 28, 4), 88200u);
  EXPECT_EQ(Little(file, 32, 2), 2u);
  EXPECT_EQ(Little(file, 34, 2), 16u);
  EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
  EXPECT_EQ(Little(file, 40, 4), file.size() - 44) << "data size";
  std::vector<std::int16_t> samples((file.size() - 44) / 2);
  for (std::size_t index = 0; index < samples.size(); ++index)
    samples[index] = static_cast<std::int16_t>(Little(file, 44 + 2 * index, 2));
  return samples;
}

// Runs of sound between silences: where each starts, how long it lasts and
// how often its sign changes.
struct Pulse {
  std::size_t start;
  std::size_t length;
  int sign_changes;
};

inline std::vector<Pulse> Pulses(const std::vector<std::int16_t>& samples) {
  std::vector<Pulse> pulses;
  std::size_t index = 0;
  while (index < samples.size()) {
    if (samples[index] == 0) {
      ++index;
      continue;
    }
    Pulse pulse{index, 0, 0};
    while (index < samples.size() && samples[index] != 0) {
      if (index > pulse.start && (samples[index] > 0) != (samples[index - 1] > 0))
        ++pulse.sign_changes;
      ++index;
    }
    pulse.length = index - pulse.start;
    pulses.push_back(pulse);
  }
  return pulses;
}

}  // namespace gav::testing
