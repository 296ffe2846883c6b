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
#include "tests/support/gav_visit.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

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
    GavVisit visit{"gav-recording"};
    std::ofstream(visit / "PICTURE.PIC", std::ios::binary) << std::string(32768, '\0');
    const fs::path wav = visit / "speaker.wav";

    // No printer: F1 only sounds the alert, two pulses of 50 ms and 50 ms between.
    PtySession& gav = visit.Start(visit.Options(
        {"PICTURE.PIC"}, {visit.Recording(), {"GAV_SPEAKER", "wav:" + wav.string()}}));
    ASSERT_TRUE(visit.WaitForFrame(1));
    gav.Send("\x1bOP");
    ASSERT_TRUE(visit.WaitForFrame(2)) << "the alert never ended";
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
