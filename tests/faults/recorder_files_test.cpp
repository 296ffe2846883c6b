// The recorder's files (GAV_DISPLAY=record:DIR's frames, GAV_SPEAKER=wav:FILE)
// where they cannot be written: a FIFO in their place never holds the built
// gav, a wav: setting naming one ends the run before the terminal is taken,
// and a full disk is told after the terminal is given back and fails the run
// with 74, every file left complete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/gav_visit.h"
#include "tests/support/pty_session.h"
#include "tests/support/terminal_keys.h"
#include "tests/support/viewing_steps.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

void WritePicture(const GavVisit& visit) {
  std::ofstream(visit / "PICTURE.PIC", std::ios::binary) << std::string(32768, '\0');
}

// A FIFO, with or without a reader holding it open for the whole test.
class Fifo {
 public:
  enum class Reader { kNone, kHolding };
  Fifo(const fs::path& path, Reader reader) {
    fs::create_directories(path.parent_path());
    EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
    if (reader == Reader::kHolding) reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~Fifo() {
    if (reader_ >= 0) ::close(reader_);
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

 private:
  int reader_ = -1;
};

// A file system of 8 KiB: smaller than one frame (31,331 bytes) and than
// the alert's recording (13,274 bytes).
class FullDisk {
 public:
  explicit FullDisk(const fs::path& path) : path_(path) {
    fs::create_directories(path);
    if (::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=8k") == 0) {
      mounted_ = true;
    } else {
      reason_ = std::string("cannot mount an 8 KiB tmpfs (") + std::strerror(errno) +
                "): the test needs root";
    }
  }
  ~FullDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }

 private:
  fs::path path_;
  bool mounted_ = false;
  std::string reason_;
};

// The notice comes after the terminal is given back: the last line gav writes.
void ExpectNoticeLast(const PtySession& gav, const std::string& notice) {
  const std::string line = "gav: " + notice + "\r\n";
  const std::string& output = gav.Output();
  EXPECT_TRUE(output.size() >= line.size() && output.ends_with(line))
      << "wanted last: " << Printable(line) << "\nin: " << Printable(output);
  EXPECT_EQ(output.find("gav: " + notice), output.rfind("gav: " + notice)) << "said twice";
}

struct WaveFifoCase {
  const char* name;
  Fifo::Reader reader;
};

const WaveFifoCase kWaveFifoCases[] = {
    {"WaveFifoWithoutAReader", Fifo::Reader::kNone},
    {"WaveFifoWithAReader", Fifo::Reader::kHolding},
};

class WaveFifo : public ::testing::TestWithParam<WaveFifoCase> {};

// The open must not wait for a reader, where no signal could end the wait.
TEST_P(WaveFifo, EndsTheRunWithItsSettingBeforeTheTerminalIsTaken) {
  GavVisit visit{"gav-recorder"};
  WritePicture(visit);
  const fs::path wav = visit / "speaker.wav";
  Fifo fifo(wav, GetParam().reader);
  PtyOptions options = visit.Options({"PICTURE.PIC"}, {{"GAV_SPEAKER", "wav:" + wav.string()}});
  options.capture_stderr = true;
  PtySession& gav = visit.Start(options);
  visit.ExpectExit(64, 5s);
  EXPECT_EQ(gav.Stderr(), "gav: GAV_SPEAKER=wav:" + wav.string() + ": cannot write " +
                              wav.string() + ": not a regular file\n");
  EXPECT_EQ(gav.Output(), "") << "the terminal was taken";
  EXPECT_EQ(fs::status(wav).type(), fs::file_type::fifo);
}

INSTANTIATE_TEST_SUITE_P(RecorderFiles, WaveFifo, ::testing::ValuesIn(kWaveFifoCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

enum class Ending { kLeave, kTerminate };

struct FrameFifoCase {
  const char* name;
  Fifo::Reader reader;
  Ending ending;
  int exit_code;
};

const FrameFifoCase kFrameFifoCases[] = {
    {"FrameFifoWithoutAReaderFailsTheRun", Fifo::Reader::kNone, Ending::kLeave, 74},
    {"FrameFifoWithAReaderFailsTheRun", Fifo::Reader::kHolding, Ending::kLeave, 74},
    // The break's own code stays; the notice still comes.
    {"FrameFifoThenTerminateIsABreak", Fifo::Reader::kNone, Ending::kTerminate, 255},
};

class FrameFifo : public ::testing::TestWithParam<FrameFifoCase> {};

// Frame 1 cannot be had; the viewing goes on, frame 2 is written.
TEST_P(FrameFifo, IsSkippedAndToldAtTheEnd) {
  const FrameFifoCase& c = GetParam();
  GavVisit visit{"gav-recorder"};
  WritePicture(visit);
  Fifo fifo(visit.Frame(1), c.reader);
  PtySession& gav = visit.Start(visit.Options({"PICTURE.PIC"}, {visit.Recording()}));
  ASSERT_TRUE(WaitUntilReading(gav)) << "gav is held: " << Printable(gav.Output());
  gav.Send("5");
  ASSERT_TRUE(visit.WaitForFrame(2)) << Printable(gav.Output());
  if (c.ending == Ending::kLeave) {
    gav.Send("\x1b");
    ASSERT_TRUE(gav.WaitFor(kMenuLine)) << Printable(gav.Output());
    gav.Send("Q");
  } else {
    gav.Signal(SIGTERM);
  }
  visit.ExpectExit(c.exit_code);
  ExpectNoticeLast(gav,
                   "cannot write the frame " + visit.Frame(1).string() + ": not a regular file");
  EXPECT_EQ(fs::status(visit.Frame(1)).type(), fs::file_type::fifo);
}

INSTANTIATE_TEST_SUITE_P(RecorderFiles, FrameFifo, ::testing::ValuesIn(kFrameFifoCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(RecorderFiles, FramesOnAFullDiskFailTheRunAndLeaveNoPartialFrame) {
  GavVisit visit{"gav-recorder"};
  WritePicture(visit);
  FullDisk disk(visit.Frames());
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  PtySession& gav = visit.Start(visit.Options({"PICTURE.PIC"}, {visit.Recording()}));
  ASSERT_TRUE(WaitUntilReading(gav)) << Printable(gav.Output());
  gav.Send("5");
  gav.Pump(300ms);
  gav.Send("\x1b");
  ASSERT_TRUE(gav.WaitFor(kMenuLine)) << Printable(gav.Output());
  gav.Send("Q");
  visit.ExpectExit(74);
  ExpectNoticeLast(
      gav, "cannot write the frame " + visit.Frame(1).string() + ": No space left on device");
  EXPECT_TRUE(fs::is_empty(visit.Frames())) << "a partial frame was left";
}

struct FullWaveCase {
  const char* name;
  Ending ending;
  int exit_code;
};

const FullWaveCase kFullWaveCases[] = {
    {"WaveOnAFullDiskFailsTheRun", Ending::kLeave, 74},
    {"WaveOnAFullDiskThenTerminateIsABreak", Ending::kTerminate, 255},
};

class FullWave : public ::testing::TestWithParam<FullWaveCase> {};

// F1 with no printer sounds the 150 ms alert, more than the disk holds.
TEST_P(FullWave, KeepsAHeaderThatMatchesTheFile) {
  GavVisit visit{"gav-recorder"};
  WritePicture(visit);
  FullDisk disk(visit / "disk");
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  const fs::path wav = visit / "disk" / "speaker.wav";
  PtySession& gav = visit.Start(
      visit.Options({"PICTURE.PIC"}, {visit.Recording(), {"GAV_SPEAKER", "wav:" + wav.string()}}));
  ASSERT_TRUE(visit.WaitForFrame(1));
  gav.Send(kF1);
  ASSERT_TRUE(visit.WaitForFrame(2)) << "the alert never ended";
  if (GetParam().ending == Ending::kLeave) {
    gav.Send("\x1b");
    ASSERT_TRUE(gav.WaitFor(kMenuLine)) << Printable(gav.Output());
    gav.Send("Q");
  } else {
    gav.Signal(SIGTERM);
  }
  visit.ExpectExit(GetParam().exit_code);
  ExpectNoticeLast(gav, "cannot write the recording " + wav.string() +
                            ": No space left on device; it ends there");
  const std::vector<std::uint8_t> bytes = ReadBytes(wav);
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_LE(bytes.size(), 8192u);
  EXPECT_EQ(bytes.size() % 2, 0u) << "half a sample";
  EXPECT_EQ(Little32(bytes, 4), bytes.size() - 8) << "RIFF size";
  EXPECT_EQ(Little32(bytes, 40), bytes.size() - 44) << "data size";
}

INSTANTIATE_TEST_SUITE_P(RecorderFiles, FullWave, ::testing::ValuesIn(kFullWaveCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace gav::testing
