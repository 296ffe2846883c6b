// The speaker's recording (GAV_SPEAKER=wav:FILE) when a break ends the built
// gav right after an alert: the file is complete, its sizes those of the
// sound it holds, whichever signal brought the break.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::uint32_t Little32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

struct BreakSignal {
  const char* name;
  int signal_number;
};

const BreakSignal kBreakSignals[] = {
    {"InterruptAfterAnAlert", SIGINT},
    {"TerminateAfterAnAlert", SIGTERM},
    {"HangUpSignalAfterAnAlert", SIGHUP},
};

TEST(RecordingAtABreak, TheWaveFileIsComplete) {
  for (const BreakSignal& c : kBreakSignals) {
    SCOPED_TRACE(c.name);
    const TempFolder folder{"gav-recording"};
    fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", folder / "HERC.BGI");
    std::ofstream(folder / "PICTURE.PIC", std::ios::binary) << std::string(32768, '\0');
    const fs::path wav = folder / "speaker.wav";

    PtyOptions options;
    options.argv = {GavPath(), "PICTURE.PIC"};
    options.working_directory = folder.Path();
    options.environment = {{"GAV_DISPLAY", "record:" + (folder / "frames").string()},
                           {"GAV_SPEAKER", "wav:" + wav.string()},
                           {"TERM", "xterm"}};
    // No printer: F1 only sounds the alert, two pulses of 50 ms and 50 ms between.
    options.unset = {"GAV_PRINTER", "GAV_PRINTER_STATUS", "DISPLAY", "WAYLAND_DISPLAY"};
    PtySession gav(options);
    const auto frame = [&folder](const char* name) { return fs::exists(folder / "frames" / name); };
    for (const auto give_up = Clock::now() + 5s;
         !frame("frame-0001.pbm") && Clock::now() < give_up;)
      gav.Pump(20ms);
    gav.Send("\x1bOP");
    for (const auto give_up = Clock::now() + 5s;
         !frame("frame-0002.pbm") && Clock::now() < give_up;)
      gav.Pump(20ms);
    ASSERT_TRUE(frame("frame-0002.pbm")) << "the alert never ended";
    gav.Signal(c.signal_number);
    const std::optional<ExitStatus> status = gav.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 255);

    const std::vector<std::uint8_t> bytes = ReadBytes(wav);
    // 150 ms at 44,100 samples a second, 2 bytes a sample: 13,230 bytes of
    // sound after the 44-byte header.
    ASSERT_EQ(bytes.size(), 44u + 13230u);
    EXPECT_EQ(Little32(bytes, 4), bytes.size() - 8) << "RIFF size";
    EXPECT_EQ(Little32(bytes, 40), 13230u) << "data size";
  }
}

}  // namespace
}  // namespace gav::testing
