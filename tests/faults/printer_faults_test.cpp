// Printers that fail under the built gav: a printer file on a file system
// that fills up, the full device, a FIFO whose reader quits in the middle of
// a copy, a terminal device whose far end closes. A lost byte is lost
// without notice, as a printer port loses it: the viewing goes on, the
// next key works, the program ends normally, and the printer file holds its
// earlier bytes followed by the beginning of the stream, never anything else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/black_stream.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gav_visit.h"
#include "tests/support/quitting_reader.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/terminal_keys.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kEarlier = "EARLIER\n";

class PrinterFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(visit_ / "PICTURE.PIC", std::ios::binary) << std::string(32768, '\0');
  }
  void TearDown() override {
    visit_.Stop();
    tmpfs_.reset();
  }

  // Frame n is presented at the viewing's n-th wait for a key: after a hard
  // copy has been sent, or given up on.
  bool WaitForFrame(int number) { return visit_.WaitForFrame(number, 20s); }

  std::string Seen() {
    return "terminal " + Printable(visit_.Session().Output()) + ", standard error " +
           Printable(visit_.Session().Stderr());
  }

  void Start(const std::string& printer) {
    PtyOptions options =
        visit_.Options({"PICTURE.PIC"}, {visit_.Recording(), {"GAV_PRINTER", printer}});
    options.capture_stdout = true;
    options.capture_stderr = true;
    visit_.Start(std::move(options));
  }

  void QuitAtTheMenu() {
    PtySession& gav = visit_.Session();
    gav.Send("\x1b");
    ASSERT_TRUE(gav.WaitFor(kMenuLine));
    gav.Send("q");
    visit_.ExpectExit(0, 20s);
    EXPECT_EQ(gav.Stdout(), "");
    EXPECT_EQ(gav.Stderr(), "");
  }

  // F1, then F2 once the first copy is over, then the end at the menu: the
  // program must come through each, whatever the printer did.
  void PrintTwiceAndQuit(const std::string& printer) {
    Start(printer);
    ASSERT_TRUE(WaitForFrame(1)) << Seen();
    visit_.Session().Send(kF1);
    ASSERT_TRUE(WaitForFrame(2)) << "the first copy never ended: " << Seen();
    visit_.Session().Send(kF2);
    ASSERT_TRUE(WaitForFrame(3)) << "the viewing did not go on after the failed printer: "
                                 << Seen();
    QuitAtTheMenu();
  }

  GavVisit visit_{"gav-printer-faults"};
  std::optional<SmallTmpfs> tmpfs_;
};

TEST_F(PrinterFaults, FileSystemFillingUpKeepsTheEarlierBytesAndTheStreamsBeginning) {
  tmpfs_.emplace(visit_ / "small", "64k");
  if (!tmpfs_->Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const fs::path printer = visit_ / "small" / "printer.prn";
  std::ofstream(printer, std::ios::binary) << kEarlier;
  PrintTwiceAndQuit(printer.string());

  const Bytes file = ReadBytes(printer);
  ASSERT_GE(file.size(), kEarlier.size());
  EXPECT_TRUE(std::equal(kEarlier.begin(), kEarlier.end(), file.begin()));
  const Bytes printed(file.begin() + static_cast<std::ptrdiff_t>(kEarlier.size()), file.end());
  // 64 KiB hold part of the first copy only; nothing else got in between.
  EXPECT_GT(printed.size(), 0u);
  EXPECT_LT(printed.size(), kBlackMode1Bytes);
  EXPECT_TRUE(StartsTheBlackStream(printed)) << printed.size() << " bytes";
}

TEST_F(PrinterFaults, FullDeviceTakesNothingAndTheViewingGoesOn) {
  PrintTwiceAndQuit("/dev/full");
}

TEST_F(PrinterFaults, FifoReaderQuittingMidCopyIsNoSignal) {
  const fs::path fifo = visit_ / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  QuittingReader far_end(reader, 5000);
  PrintTwiceAndQuit(fifo.string());
  const Bytes received = far_end.Join();
  EXPECT_EQ(received.size(), 5000u);
  EXPECT_TRUE(StartsTheBlackStream(received));
}

TEST_F(PrinterFaults, TerminalDeviceHangingUpMidCopyDropsTheRest) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string device = ::ptsname(master);
  QuittingReader far_end(master, 3000);
  PrintTwiceAndQuit(device);
  const Bytes received = far_end.Join();
  EXPECT_EQ(received.size(), 3000u);
  EXPECT_TRUE(StartsTheBlackStream(received)) << "the bytes were changed on the way";
}

// A serial printer's line would turn each 0Ah of the graphics into 0Dh 0Ah.
TEST_F(PrinterFaults, TerminalLinePrinterGetsTheStreamUnalteredAndItsModeBack) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(master, &before), 0);
  ASSERT_NE(before.c_oflag & OPOST, 0u) << "a new line processes its output";
  QuittingReader far_end(master, kBlackMode1Bytes, AtLimit::kKeepOpen);
  Start(::ptsname(master));
  ASSERT_TRUE(WaitForFrame(1));
  visit_.Session().Send(kF1);
  ASSERT_TRUE(WaitForFrame(2));
  EXPECT_EQ(far_end.Join(), BlackMode1Stream());
  termios after{};
  ASSERT_EQ(::tcgetattr(master, &after), 0);
  EXPECT_TRUE(SameMode(before, after)) << "the line's mode was not given back";
  QuitAtTheMenu();
  ::close(master);
}

}  // namespace
}  // namespace gav::testing
