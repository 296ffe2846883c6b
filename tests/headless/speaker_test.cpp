// The speakers heard where a user meets them: the WAV file's samples, the
// bell's rings, the time an alert takes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hardcopy/printer_channel.h"
#include "platform/headless/bell_speaker.h"
#include "platform/headless/null_speaker.h"
#include "platform/headless/wav_speaker.h"
#include "runtime/program_end.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/speaker_sound.h"
#include "tests/support/temp_folder.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

TEST(WavSpeakerTest, AlertIsTwoMeasurable1500HzPulses) {
  TempFolder temp{"gav-speaker"};
  const std::string path = temp / "alert.wav";
  Clock::duration took{};
  {
    WavSpeaker speaker(path);
    const auto start = Clock::now();
    Alert(speaker);
    // Taken before the extra delay below, so the lower bound of 150 ms covers the alert's own
    // waits alone.
    took = Clock::now() - start;
    speaker.Delay(20);  // silent after the alert
  }
  EXPECT_GE(took, std::chrono::milliseconds(150)) << "the waits take real time";

  const std::vector<std::int16_t> samples = WavSamples(path);
  ASSERT_EQ(samples.size(), 3 * 2205u + 882u);  // 150 ms + 20 ms at 44.1 kHz
  const std::vector<Pulse> pulses = Pulses(samples);
  ASSERT_EQ(pulses.size(), 2u);
  for (const Pulse& pulse : pulses) {
    EXPECT_EQ(pulse.length, 2205u) << "50 ms";
    // 1500 Hz for 50 ms: 75 periods, 150 half periods, 149 changes inside.
    EXPECT_NEAR(pulse.sign_changes, 149, 1);
  }
  EXPECT_EQ(pulses[0].start, 0u);
  EXPECT_EQ(pulses[1].start, 2 * 2205u) << "50 ms of silence between";
  // The wave opens on its positive half at full height, with no fade in.
  EXPECT_EQ(samples[0], kWavAmplitude);
}

TEST(WavSpeakerTest, FileIsCompleteAfterEveryWait) {
  TempFolder temp{"gav-speaker"};
  const std::string path = temp / "live.wav";
  WavSpeaker speaker(path);
  // The speaker is still alive here and below, so the header has to be valid on disk before any
  // destructor runs.
  EXPECT_TRUE(WavSamples(path).empty()) << "a valid, empty WAV from the start";
  speaker.Sound(1500);
  speaker.Delay(10);
  // 10 ms at 44.1 samples each make 441.
  EXPECT_EQ(WavSamples(path).size(), 441u) << "read while gav still runs";
}

TEST(WavSpeakerTest, BreakUnwindingThroughAPulseLeavesACompleteFile) {
  TempFolder temp{"gav-speaker"};
  const std::string path = temp / "break.wav";
  try {
    WavSpeaker speaker(path);
    speaker.Sound(1500);
    speaker.Delay(30);
    // Thrown inside the speaker's scope, so its destructor runs during unwinding, before the
    // handler is entered. The 30 ms already waited must survive as 1323 samples.
    throw ProgramExit{255};
  } catch (const ProgramExit&) {
  }
  const std::vector<std::int16_t> samples = WavSamples(path);
  EXPECT_EQ(samples.size(), 1323u);
}

TEST(WavSpeakerTest, ToneWithoutWaitLeavesNothingAndOddWaitsAddUp) {
  TempFolder temp{"gav-speaker"};
  const std::string path = temp / "short.wav";
  {
    WavSpeaker speaker(path);
    // Samples are written by waits, so a tone switched off before any wait adds none and no pulse
    // is found.
    speaker.Sound(1500);
    speaker.NoSound();
    // Cutting each wait down to 44 samples would give 440 in all; the fraction has to carry over
    // to reach 441.
    for (int wait = 0; wait < 10; ++wait) speaker.Delay(1);  // 44.1 samples each
  }
  const std::vector<std::int16_t> samples = WavSamples(path);
  EXPECT_EQ(samples.size(), 441u);
  EXPECT_TRUE(Pulses(samples).empty());
}

TEST(WavSpeakerTest, ReplacesAnEarlierRecording) {
  TempFolder temp{"gav-speaker"};
  const std::string path = temp / "again.wav";
  {
    WavSpeaker speaker(path);
    // Leaves 150 ms of samples behind. The second speaker waits for nothing, so any sample found
    // afterwards would be left from this one.
    Alert(speaker);
  }
  { WavSpeaker speaker(path); }
  EXPECT_TRUE(WavSamples(path).empty());
}

TEST(WavSpeakerTest, UnwritablePathIsAClearError) {
  TempFolder temp{"gav-speaker"};
  // The parent folder does not exist, and the speaker is expected to throw rather than create it.
  const std::string path = temp / "missing/alert.wav";
  try {
    WavSpeaker speaker(path);
    // Reached only if the constructor did not throw. It records a failure without throwing, so the
    // handler below is not entered.
    ADD_FAILURE() << "no error for " << path;
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
}

// A file that stops growing part way (a full disk) keeps the samples written
// before, its header saying exactly those, and the failure is told once.
TEST(WavSpeakerTest, WriteThatFailsEndsTheRecordingWithAHeaderThatMatches) {
  TempFolder temp{"gav-speaker"};
  const std::string path = temp / "full.wav";
  // 4095: a limit that cuts a sample in half.
  const int told = RunWithFileSizeLimit(4095, [&path] {
    int count = 0;
    {
      // The inner scope destroys the speaker before the count is returned, so a report made while
      // closing would be counted too.
      WavSpeaker speaker(path, [&count](std::string_view) { ++count; });
      // The alert needs 6615 samples, or 13230 bytes of data, so the limit is hit part way through
      // it and the later wait must not report again.
      Alert(speaker);
      speaker.Delay(10);
    }
    return count;
  });
  EXPECT_EQ(told, 1);
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  // The whole samples that fit before the limit: (4095 - 44) / 2 of them.
  ASSERT_EQ(bytes.size(), 44u + 2 * 2025u);
  // With 4094 bytes in the file the two sizes are 4086 and 4050. A header still counting the
  // samples that did not fit would be larger.
  EXPECT_EQ(Little32(bytes, 4), bytes.size() - 8) << "RIFF size";
  EXPECT_EQ(Little32(bytes, 40), bytes.size() - 44) << "data size";
}

// The open must not wait for a reader: no signal could end that wait.
TEST(WavSpeakerTest, FifoIsRefusedWithoutWaiting) {
  TempFolder temp{"gav-speaker"};
  const std::string path = temp / "speaker.fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  try {
    WavSpeaker speaker(path);
    ADD_FAILURE() << "a FIFO was taken for a recording";
  } catch (const std::runtime_error& error) {
    // The whole message is compared, so a change of its wording has to be made here as well.
    EXPECT_EQ(std::string(error.what()), "cannot write " + path + ": not a regular file");
  }
}

TEST(WavSpeakerTest, SoxHearsTheTone) {
  // The shell's command -v returns nonzero when the program is not found, and the test is then
  // skipped instead of failing.
  if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox not installed";
  TempFolder temp{"gav-speaker"};
  const std::string path = temp / "tone.wav";
  {
    WavSpeaker speaker(path);
    speaker.Sound(1500);
    speaker.Delay(200);
  }
  // The square wave's harmonics are filtered off, so sox's rough frequency
  // estimate sees the fundamental.
  const std::string report = temp / "stat.txt";
  // The output is discarded with -n, and stat reports on standard error, hence the 2> redirection.
  // The filter passes what lies below 2000 Hz; a square wave's next harmonic is the third, here
  // 4500 Hz.
  ASSERT_EQ(std::system(("sox '" + path + "' -n sinc -2000 stat 2>'" + report + "'").c_str()), 0);
  std::ifstream text(report);
  std::string line;
  int found = 0;
  while (std::getline(text, line)) {
    // Without a colon, find gives npos and adding 1 wraps to 0, so the whole line is taken. That
    // does no harm, as only the two matched lines are converted to numbers.
    const std::string value = line.substr(line.find(':') + 1);
    // Searching backwards from position 0 can match only at the start of the line. The three
    // blanks are part of the label.
    if (line.rfind("Rough   frequency:", 0) == 0) {
      ++found;
      EXPECT_NEAR(std::stoi(value), 1500, 30) << line;
    } else if (line.rfind("Length (seconds):", 0) == 0) {
      ++found;
      EXPECT_NEAR(std::stod(value), 0.2, 1e-6) << "sox reads the header sizes: " << line;
    }
  }
  // Guards against a report whose labels differ: no line would match, and the checks in the loop
  // would never run.
  EXPECT_EQ(found, 2);
}

TEST(BellSpeakerTest, OneRingPerPulseInRealTime) {
  int rings = 0;
  // The ring is a callback, so the test can count rings without a terminal.
  BellSpeaker speaker([&rings] { ++rings; });
  const auto start = Clock::now();
  Alert(speaker);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
  EXPECT_EQ(rings, 2);

  speaker.Sound(1500);
  // A new ring needs a NoSound in between, so these two calls add one ring to the alert's two.
  speaker.Sound(1500);  // the same pulse
  speaker.NoSound();
  EXPECT_EQ(rings, 3);
}

TEST(NullSpeakerTest, AlertStillTakesItsTime) {
  NullSpeaker speaker;
  const auto start = Clock::now();
  Alert(speaker);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
}

}  // namespace
}  // namespace gav::testing
