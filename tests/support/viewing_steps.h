// Steps of a test that drives the built gav on a pty and watches its files.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/terminal_keys.h"

namespace gav::testing {

inline std::size_t FileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<std::size_t>(size);
}

// Waits until the file holds at least `size` bytes.
inline bool WaitForSize(const std::string& path, std::size_t size,
                        std::chrono::milliseconds deadline = 10s) {
  const auto give_up = std::chrono::steady_clock::now() + deadline;
  while (FileSize(path) < size) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// gav reads keys once the terminal is raw; typing earlier would be echoed.
inline bool WaitUntilReading(PtySession& session) {
  const auto give_up = std::chrono::steady_clock::now() + 10s;
  while (!IsRawWithSignals(session.ModeNow())) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    session.Pump(10ms);
  }
  return true;
}

// Esc ends the viewing, Q at the menu ends gav.
inline void Leave(PtySession& session) {
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitFor(kMenuLine)) << Printable(session.Output());
  session.Send("Q");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
}

// One alert in the speaker's WAV file, and nothing else: 150 ms of 16-bit
// samples at 44.1 kHz after the 44-byte header, tone, silence and tone of
// 2205 samples each.
inline constexpr std::size_t kWavHeader = 44;
inline constexpr std::size_t kOneAlert = 2 * 6615;

inline void ExpectOneAlert(const std::vector<std::uint8_t>& wav) {
  ASSERT_EQ(wav.size(), kWavHeader + kOneAlert);
  auto sample = [&wav](std::size_t index) {
    return static_cast<std::int16_t>(wav[44 + 2 * index] | wav[45 + 2 * index] << 8);
  };
  int sounding[3] = {0, 0, 0};
  for (std::size_t index = 0; index < 6615; ++index) sounding[index / 2205] += sample(index) != 0;
  EXPECT_EQ(sounding[0], 2205);
  EXPECT_EQ(sounding[1], 0);
  EXPECT_EQ(sounding[2], 2205);
}

}  // namespace gav::testing
