// Printing through the built gav on a pseudo-terminal: the keys a user
// types, the stream that lands in GAV_PRINTER, the pulses in the WAV file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/hardcopy/golden_streams.h"
#include "tests/hardcopy/stream_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gav_visit.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal_keys.h"
#include "tests/support/viewing_steps.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A picture folder with the driver file beside it, and gav's settings.
struct Visit {
  // Declared first because the two paths below are built from it. The members initialize in this
  // order, so moving it down would read a folder that does not exist yet.
  TempFolder folder{"gav-print-e2e"};
  // Only a path: nothing here creates the file, so its existence after a run shows that gav opened
  // it.
  std::string printer = folder / "printer.prn";
  std::string wav = folder / "speaker.wav";

  explicit Visit(const Picture& picture) {
    // The stream is a temporary, closed at the end of the statement, so the whole picture is on
    // disk before any session starts.
    std::ofstream(folder / "PICTURE.PIC", std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), picture.size());
    fs::copy_file(std::string(GAV_BINARY_DIR) + "/HERC.BGI", folder / "HERC.BGI");
  }

  // Takes the settings by value, so the caller's list stays as it was when the speaker entry is
  // added.
  PtyOptions Options(std::vector<std::pair<std::string, std::string>> settings) const {
    settings.emplace_back("GAV_SPEAKER", "wav:" + wav);
    return GavOptions(folder.Path(), {"PICTURE.PIC"}, settings);
  }
};

TEST(PrintingThroughGav, FunctionKeysAndTheirCharactersPrintEachMode) {
  struct Case {
    const char* name;
    std::string_view key;
    Bytes expected;
  };
  const Picture single_pixel = SinglePixelPicture();
  const Case cases[] = {
      {"F2PrintsModeTwo", kF2, Bytes(std::begin(kSinglePixelMode2), std::end(kSinglePixelMode2))},
      {"LessThanPrintsModeTwo", "<",
       Bytes(std::begin(kSinglePixelMode2), std::end(kSinglePixelMode2))},
      {"F1PrintsModeOne", kF1, SinglePixelMode1()},
      {"SemicolonPrintsModeOne", ";", SinglePixelMode1()},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // A new folder for each row: the printer file starts out absent, so bytes from an earlier row
    // cannot satisfy the size wait. Declared before the session, it is also destroyed after it.
    Visit visit(single_pixel);
    PtySession session(visit.Options({{"GAV_PRINTER", visit.printer}}));
    ASSERT_TRUE(WaitUntilReading(session));
    session.Send(row.key);
    ASSERT_TRUE(WaitForSize(visit.printer, row.expected.size()));
    Leave(session);
    // Read after gav has been left, so bytes sent late, past the expected size, would show up as a
    // difference.
    EXPECT_TRUE(SameStream(row.expected, ReadBytes(visit.printer)));
    EXPECT_TRUE(SameStream(single_pixel, ReadBytes(visit.folder / "PICTURE.PIC")))
        << "the picture file is never written";
  }
}

TEST(PrintingThroughGav, FirstModeThreeCopyRepeatsEveryRunAndTheSecondDiffers) {
  // Each run has its own folder and its own gav process, so what makes the second copy differ from
  // the first cannot carry over into the next run.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Visit visit(ColumnZeroPicture());
    PtySession session(visit.Options({{"GAV_PRINTER", visit.printer}}));
    ASSERT_TRUE(WaitUntilReading(session));
    session.Send(kF3);
    ASSERT_TRUE(WaitForSize(visit.printer, sizeof(kColumnZeroFirstMode3)));
    // The second copy is asked for with the character instead of the function key. It lands behind
    // the first in the same file, hence twice the size.
    session.Send("=");
    ASSERT_TRUE(WaitForSize(visit.printer, 2 * sizeof(kColumnZeroFirstMode3)));
    Leave(session);

    const Bytes printed = ReadBytes(visit.printer);
    ASSERT_EQ(printed.size(), 2 * sizeof(kColumnZeroFirstMode3));
    const Bytes first(printed.begin(), printed.begin() + sizeof(kColumnZeroFirstMode3));
    EXPECT_TRUE(SameStream(kColumnZeroFirstMode3, first));
    // Skips the second copy's three leading bytes and takes its first band, bytes 3 to 10: ESC L,
    // the column count 2 with its low byte first, two data bytes, then CR LF.
    const Bytes second_band_0(printed.begin() + sizeof(kColumnZeroFirstMode3) + 3,
                              printed.begin() + sizeof(kColumnZeroFirstMode3) + 11);
    EXPECT_TRUE(SameStream(Bytes{0x1B, 0x4C, 0x02, 0x00, 0xFC, 0xC0, 0x0D, 0x0A}, second_band_0));
  }
}

TEST(PrintingThroughGav, PrinterNotReadySoundsTwoPulsesAndSendsNothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
  };
  const Case cases[] = {
      {"StatusWithErrorBit", {{"GAV_PRINTER_STATUS", "08"}}},
      {"OutOfPaperWithErrorBit", {{"GAV_PRINTER_STATUS", "28"}}},
      {"NoPrinterAttached", {}},
      {"PrinterInAMissingFolder", {{"GAV_PRINTER", "missing/printer.prn"}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Visit visit(FilledPicture(0x00));
    auto settings = row.settings;
    // The case's name decides whether a printer path is set: only names that begin with "Status"
    // or "Out" get one, so renaming a row can change what it tests.
    if (std::string(row.name).starts_with("Status") || std::string(row.name).starts_with("Out"))
      settings.emplace_back("GAV_PRINTER", visit.printer);
    PtySession session(visit.Options(settings));
    ASSERT_TRUE(WaitUntilReading(session));
    session.Send(kF2);
    ASSERT_TRUE(WaitForSize(visit.wav, kWavHeader + kOneAlert));
    Leave(session);

    EXPECT_FALSE(fs::exists(visit.printer)) << "nothing sent, nothing created";
    EXPECT_FALSE(fs::exists(visit.folder / "missing"));
    ExpectOneAlert(ReadBytes(visit.wav));
  }
}

// The alert is the only sign while gav runs; after the terminal is given
// back, standard error says once why, naming the first key that found no
// printer however many did.
TEST(PrintingThroughGav, NoPrinterIsToldOnceAfterTheTerminalIsGivenBack) {
  constexpr std::string_view kNotice =
      "gav: no printer was ready for F1 (set GAV_PRINTER, see man gav)";
  Visit visit(FilledPicture(0x00));
  PtySession session(visit.Options({}));
  ASSERT_TRUE(WaitUntilReading(session));
  // F3 comes between two F1 presses, so the run has three refusals and two different keys, yet a
  // single line naming F1 is expected.
  for (const std::string_view key : {kF1, kF3, kF1}) session.Send(key);
  // Three alerts' worth of sound means all three keys were handled before Esc is sent.
  ASSERT_TRUE(WaitForSize(visit.wav, kWavHeader + 3 * kOneAlert));
  // Esc and Q are sent apart here so that the output can be checked at the menu, while gav is
  // still running.
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitFor(kMenuLine)) << Printable(session.Output());
  EXPECT_EQ(session.Output().find("no printer was ready"), std::string::npos)
      << "nothing while gav runs";
  session.Send("Q");
  ASSERT_TRUE(session.WaitFor(kNotice)) << Printable(session.Output());
  EXPECT_TRUE(SameMode(session.ModeAtStart(), session.ModeNow()))
      << "the line comes after the terminal's mode is given back";
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  const std::string& output = session.Output();
  // The first and last occurrence coincide only if there is one. Both searches would also agree on
  // a missing line, but the wait above has already found it.
  EXPECT_EQ(output.find(kNotice), output.rfind(kNotice)) << "once";
}

TEST(PrintingThroughGav, APrinterThatWasReadyIsNotMentioned) {
  Visit visit(SinglePixelPicture());
  PtyOptions options = visit.Options({{"GAV_PRINTER", visit.printer}});
  // Standard error is captured apart from the terminal's output, so it can be compared with an
  // empty string.
  options.capture_stderr = true;
  PtySession session(options);
  ASSERT_TRUE(WaitUntilReading(session));
  session.Send(kF2);
  ASSERT_TRUE(WaitForSize(visit.printer, sizeof(kSinglePixelMode2)));
  Leave(session);
  EXPECT_EQ(session.Stderr(), "");
}

TEST(PrintingThroughGav, F10StopsAModeOneCopyBetweenBands) {
  Visit visit(FilledPicture(0x00));
  const std::string fifo = visit.folder / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A non-blocking open for reading succeeds with no writer present, and it gives the FIFO a
  // reader before gav opens it to write.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PtySession session(visit.Options({{"GAV_PRINTER", fifo}}));
  ASSERT_TRUE(WaitUntilReading(session));

  // The printer takes nothing until the pipe is full: gav waits on it in
  // the middle of the copy, and F10 is typed then.
  session.Send(kF1);
  const auto give_up = Clock::now() + 10s;
  int queued = 0;
  // Stops just under 65536 bytes, the usual capacity of a Linux pipe. Nothing is read meanwhile,
  // so the bytes pile up; the deadline ends the loop if they never do.
  while (queued < 60000 && Clock::now() < give_up) {
    session.Pump(10ms);
    ::ioctl(reader, FIONREAD, &queued);
  }
  ASSERT_GE(queued, 60000);
  session.Send(kF10);
  // Still reads nothing from the pipe, giving F10 time to arrive before room is made for more
  // output.
  session.Pump(300ms);

  Bytes printed;
  std::vector<std::uint8_t> chunk(65536);
  // A read returns 0 whenever no writer has the FIFO open, so that counts as the end only once
  // data has come. An empty pipe with a writer gives -1, and the loop tries again.
  bool writer_seen = false;
  while (Clock::now() < give_up + 10s) {
    const ssize_t count = ::read(reader, chunk.data(), chunk.size());
    if (count > 0) {
      writer_seen = true;
      printed.insert(printed.end(), chunk.begin(), chunk.begin() + count);
    } else if (count == 0 && writer_seen) {
      break;  // gav closed the channel: the copy has ended
    } else {
      session.Pump(5ms);
    }
  }
  ::close(reader);
  Leave(session);

  // A whole number of bands of the complete copy, then ESC 2 once.
  const Bytes complete = UniformStream(0x0B, 116, {0xF0, 0xF0, 0xF0, 0xF0}, 960);
  // Keeps the unsigned subtraction below from wrapping around on a very short stream.
  ASSERT_GT(printed.size(), 3u + 2u);
  EXPECT_LT(printed.size(), complete.size()) << "the copy was stopped";
  // Three bytes lead the stream, ESC 2 ends it, and each band takes 4 + 960 + 2 = 966 bytes. Two
  // bands would give 3 + 1932 + 2 = 1937, and 1937 - 5 divides evenly. A copy cut inside a band
  // leaves a remainder.
  EXPECT_EQ((printed.size() - 3 - 2) % (4 + 960 + 2), 0u) << printed.size();
  // Everything but the last two bytes must match the start of the complete copy: for 1937 printed
  // bytes, its first 1935.
  Bytes expected(complete.begin(),
                 complete.begin() + static_cast<std::ptrdiff_t>(printed.size() - 2));
  Append(expected, {0x1B, 0x32});
  EXPECT_TRUE(SameStream(expected, printed));
}

}  // namespace
}  // namespace gav::testing
