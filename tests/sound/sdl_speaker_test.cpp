// The sound card's speaker, heard through SDL's disk driver, which writes what
// the device would play into a file at the pace of a real device.
#include "platform/sound/sdl_speaker.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hardcopy/printer_channel.h"
#include "tests/support/file_bytes.h"
#include "tests/support/speaker_sound.h"
#include "tests/support/temp_folder.h"

namespace gav::testing {
namespace {

using Clock = std::chrono::steady_clock;

// SDL's disk driver writes what the device would play into a file, at the
// pace of a real device: the alert can be measured there.
TEST(SdlSpeakerTest, DiskDeviceHearsTwoPulses) {
  TempFolder temp{"gav-speaker"};
  const std::string path = temp / "device.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  {
    std::unique_ptr<SdlSpeaker> speaker = SdlSpeaker::TryOpen();
    ASSERT_NE(speaker, nullptr) << "the disk driver is always there";
    const auto start = Clock::now();
    Alert(*speaker);
    // The device's clock times the waits; the disk device's runs a little fast.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(130));
  }
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("SDL_DISKAUDIOFILE");

  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), 2 * samples.size());
  const std::vector<Pulse> pulses = Pulses(samples);
  ASSERT_EQ(pulses.size(), 2u) << "and no tone after the speaker closed";
  // Exact to the sample unless the machine is so loaded that the queue ran
  // dry, which stretches a span by at most a device buffer.
  for (const Pulse& pulse : pulses) {
    EXPECT_NEAR(static_cast<double>(pulse.length), 2205.0, 512.0);
    EXPECT_NEAR(pulse.sign_changes * 44100.0 / 2 / static_cast<double>(pulse.length), 1500.0, 30.0);
  }
  const double gap = static_cast<double>(pulses[1].start - pulses[0].start - pulses[0].length);
  EXPECT_NEAR(gap, 2205.0, 512.0);
}

TEST(SdlSpeakerTest, NoDeviceGivesNull) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(SdlSpeaker::TryOpen(), nullptr);
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace gav::testing
