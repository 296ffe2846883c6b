// FilePrinter on real files, FIFOs, /dev/full and a terminal that goes away.
#include "platform/posix/file_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hardcopy/hard_copy.h"
#include "platform/posix/signal_watch.h"
#include "tests/fakes/fakes.h"
#include "tests/hardcopy/golden_streams.h"
#include "tests/hardcopy/stream_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Each block of 256 bytes is one higher than the block before it: byte 0 is 0, byte 1 is 7, and
// byte 256 is 1792 + 1, which is cut to 1. Without the second term the pattern would repeat every
// 256 bytes, and a lost or doubled block could pass unseen.
Bytes Counting(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t index = 0; index < count; ++index)
    bytes[index] = static_cast<std::uint8_t>(index * 7 + index / 256);
  return bytes;
}

void Print(FilePrinter& printer, const Bytes& bytes) {
  for (const std::uint8_t byte : bytes) printer.PrintCharacter(byte);
}

TEST(FilePrinterStatus, Rules) {
  TempFolder temp{"gav-printer"};
  fs::create_directory(temp / "folder");
  ::mkfifo((temp / "fifo").c_str(), 0600);
  struct Case {
    const char* name;
    std::optional<std::string> path;
    std::optional<std::uint8_t> status;
    std::uint8_t expected;
  };
  // A fixed status is returned whatever the path, even with none at all. Without one the answer
  // comes from the path: 0x90 where bytes can be written, 0x08 where they cannot. The rows share
  // one folder, and the checks after the loop look at what the probes left there.
  const Case cases[] = {
      {"FixedStatusWinsOverAMissingPrinter", std::nullopt, 0x90, 0x90},
      {"FixedErrorStatusWinsOverAWritableFile", temp / "out.prn", 0x28, 0x28},
      {"NoPrinterAttached", std::nullopt, std::nullopt, 0x08},
      {"NewFileIsReady", temp / "new.prn", std::nullopt, 0x90},
      {"DirectoryMissingIsNotReady", temp / "missing/out.prn", std::nullopt, 0x08},
      {"FolderIsNotReady", temp / "folder", std::nullopt, 0x08},
      {"FifoWithoutReaderIsNotReady", temp / "fifo", std::nullopt, 0x08},
      {"DeviceThatTakesBytesIsReady", std::string("/dev/null"), std::nullopt, 0x90},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    FilePrinter printer(row.path, row.status);
    EXPECT_EQ(printer.ReadStatus(), row.expected);
  }
  EXPECT_TRUE(fs::exists(temp / "new.prn")) << "the probe creates a missing file";
  EXPECT_EQ(fs::file_size(temp / "new.prn"), 0u);
  EXPECT_FALSE(fs::exists(temp / "out.prn")) << "a fixed status probes nothing";
}

TEST(FilePrinterStatus, ProbedAtEveryReadinessTest) {
  TempFolder temp{"gav-printer"};
  const std::string path = temp / "later/out.prn";
  FilePrinter printer(path, std::nullopt);
  // The same printer changes its answer once the folder exists, so the status must not be kept
  // from the first probe.
  EXPECT_EQ(printer.ReadStatus(), 0x08);
  fs::create_directory(temp / "later");
  EXPECT_EQ(printer.ReadStatus(), 0x90);
}

TEST(FilePrinterStream, AppendsInOrderAndNeverTruncates) {
  TempFolder temp{"gav-printer"};
  const std::string path = temp / "out.prn";
  WriteFile(path, "earlier");
  FilePrinter printer(path, std::nullopt);
  const Bytes first = Counting(200000);  // several internal buffers
  const Bytes second = {0x1B, 0x32};
  printer.Open();
  Print(printer, first);
  printer.Close();
  printer.Open();
  Print(printer, second);
  printer.Close();

  Bytes expected = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  expected.insert(expected.end(), first.begin(), first.end());
  expected.insert(expected.end(), second.begin(), second.end());
  // 7 + 200000 + 2 bytes: the second Open has to continue after the first copy, as the first did
  // after the text already in the file.
  EXPECT_TRUE(SameStream(expected, ReadBytes(path)));
}

TEST(FilePrinterStream, HardCopyReachesTheFileByteForByte) {
  TempFolder temp{"gav-printer"};
  const std::string path = temp / "out.prn";
  FilePrinter printer(path, std::nullopt);
  const Picture picture = SinglePixelPicture();
  FakeKeyboard keyboard;
  FakeConsole console;
  std::uint32_t DitherSeed = 0;
  // The probe may create the file but must leave it empty, or the comparison below would find
  // extra bytes.
  ASSERT_EQ(printer.ReadStatus(), 0x90);
  HardCopy(picture, 0, 0, 2, DitherSeed, {printer, {keyboard, console}});
  // `printer` is still alive and the test itself never calls Close, so the stream must have
  // reached the file by the time HardCopy returns.
  EXPECT_TRUE(SameStream(kSinglePixelMode2, ReadBytes(path)));
}

TEST(FilePrinterStream, BytesBeforeOpenOrWithoutPathAreDropped) {
  TempFolder temp{"gav-printer"};
  const std::string path = temp / "out.prn";
  FilePrinter printer(path, std::nullopt);
  printer.PrintCharacter('x');
  printer.Close();
  EXPECT_FALSE(fs::exists(path));

  // The fixed status reports ready with no path behind it, so the calls below have to drop their
  // bytes and return.
  FilePrinter nowhere(std::nullopt, 0x90);
  nowhere.Open();
  Print(nowhere, Counting(5000));
  nowhere.Close();
}

TEST(FilePrinterStream, ClosedAtDestruction) {
  TempFolder temp{"gav-printer"};
  const std::string path = temp / "out.prn";
  {
    // No Close is called: the destructor at the end of the block has to write out whatever is
    // still buffered before the file is read.
    FilePrinter printer(path, std::nullopt);
    printer.Open();
    Print(printer, Counting(100));
  }
  EXPECT_TRUE(SameStream(Counting(100), ReadBytes(path)));
}

TEST(FilePrinterFaults, FullFileSystemDropsBytesAndGoesOn) {
  // On Linux this device can be opened, but each write to it fails with ENOSPC, so the fault shows
  // only once bytes are sent.
  FilePrinter printer(std::string("/dev/full"), std::nullopt);
  EXPECT_EQ(printer.ReadStatus(), 0x90);
  const auto start = std::chrono::steady_clock::now();
  printer.Open();
  Print(printer, Counting(100000));
  printer.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(FilePrinterFaults, FifoReaderGoneIsNoSignal) {
  // The program's decision, as the signal watch makes it for every run.
  IgnorePipeSignal();
  TempFolder temp{"gav-printer"};
  const std::string path = temp / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // The read end is opened first and non-blocking: a blocking open would wait for a writer that
  // this same thread has yet to start, and without a reader the status below would be 0x08.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FilePrinter printer(path, std::nullopt);
  EXPECT_EQ(printer.ReadStatus(), 0x90);
  printer.Open();

  // A device channel passes bytes on after about one band.
  Print(printer, Counting(1024));
  // Twice what was printed, so surplus bytes would show in the count. The read comes before Close,
  // so the bytes must be passed on while the copy is still running.
  std::vector<std::uint8_t> received(2048);
  EXPECT_EQ(::read(reader, received.data(), received.size()), 1024);

  ::close(reader);
  Print(printer, Counting(100000));  // EPIPE, never SIGPIPE
  EXPECT_EQ(printer.PrintCharacter(0x1B), 0x08) << "the rest of the copy is lost";
  printer.Close();
  struct sigaction action {};
  ::sigaction(SIGPIPE, nullptr, &action);
  EXPECT_EQ(action.sa_handler, SIG_IGN) << "the printer leaves the program's decision alone";
}

TEST(FilePrinterFaults, StalledPrinterLosesTheRestAfterTheLimit) {
  TempFolder temp{"gav-printer"};
  const std::string path = temp / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FilePrinter printer(path, std::nullopt, std::chrono::milliseconds(200));
  const Bytes stream = Counting(400000);  // far more than a pipe holds
  const auto start = std::chrono::steady_clock::now();
  printer.Open();
  Print(printer, stream);
  printer.Close();
  // The 200 ms limit has to cover the stall as a whole. A Linux pipe holds 65536 bytes by default,
  // so over 300000 are lost; a fresh wait for each would take more than 16 hours.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  Bytes received(stream.size());
  const ssize_t count = ::read(reader, received.data(), received.size());
  ::close(reader);
  ASSERT_GT(count, 0);
  received.resize(static_cast<std::size_t>(count));
  EXPECT_LT(received.size(), stream.size());
  EXPECT_TRUE(SameStream(Bytes(stream.begin(), stream.begin() + count), received))
      << "what arrived is the stream's beginning, in order";
}

TEST(FilePrinterFaults, DeviceGoneMidCopyDropsTheRest) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // grantpt and unlockpt have to come first, or the terminal side could not be opened. ptsname
  // returns a buffer that later calls may overwrite, hence the copy.
  const std::string device = ::ptsname(master);
  FilePrinter printer(device, std::nullopt);
  EXPECT_EQ(printer.ReadStatus(), 0x90);
  printer.Open();
  Print(printer, Counting(1000));  // less than the terminal buffers
  ::close(master);                 // the device disappears: its writes now fail with EIO
  const auto start = std::chrono::steady_clock::now();
  Print(printer, Counting(100000));
  printer.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace gav::testing
