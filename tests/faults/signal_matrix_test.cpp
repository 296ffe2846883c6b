// The built gav on a pseudo-terminal, signalled at each state of its run:
// loading (a picture FIFO whose writer waits), viewing, printing (a printer
// FIFO whose reader holds back), the file menu and the "File name : " prompt.
//
// For every signal and state the run must end the way the program defines:
//   SIGINT, SIGTERM,  the break: "^C" and a line end, exit code 255, no
//   SIGHUP            report (the terminal is still there)
//   a hang-up         the terminal itself gone: 255, and no wait for anything
//   SIGQUIT           the signal's own end, after the terminal is given back
//   SIGTSTP, SIGCONT  the terminal handed back while stopped, taken again
//                     after, and the run goes on where it was to a normal end
// and in every case the terminal's mode is exactly the one found, the
// alternate screen is left and the cursor shown (terminal display), the
// picture is untouched and the printer file has only been appended to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/black_stream.h"
#include "tests/support/build_features.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gav_visit.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal_keys.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kFileNamePrompt = "File name : ";
constexpr std::string_view kBreakLine = "^C\r\n";
constexpr std::string_view kEnterScreen = "\x1b[?1049h";
constexpr std::string_view kLeaveScreen = "\x1b[?1049l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::size_t kPictureBytes = 32768;
constexpr std::string_view kEarlierPrint = "an earlier hard copy\r\n";
// Not a signal sent by hand: the terminal's far end closes, and the kernel
// sends SIGHUP to the session leader.
constexpr int kTerminalHangUp = 0;
// Ctrl-Z where no job-control shell watches gav (it leads its own session,
// as under xterm -e gav): the kernel drops the stop.
constexpr int kStopWithoutJobControl = -1;

timespec ModificationTime(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mtim;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The printer's far end: reads what gav sends through a FIFO, but takes
// nothing more once `hold_at` bytes have come until Release, so that gav is
// caught in the middle of a hard copy.
class SlowPrinter {
 public:
  SlowPrinter(const fs::path& fifo, std::size_t hold_at) : hold_at_(hold_at) {
    ::mkfifo(fifo.c_str(), 0600);
    // Open before gav looks: the readiness test needs a reader there.
    descriptor_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    reader_ = std::thread([this] { Read(); });
  }
  ~SlowPrinter() { Finish(); }

  bool Holding(std::chrono::milliseconds deadline = 10s) {
    const auto give_up = Clock::now() + deadline;
    while (Clock::now() < give_up) {
      if (Received().size() >= hold_at_) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  void Release() { held_ = false; }
  // Stops reading once nothing more is waiting in the FIFO.
  void Finish() {
    Release();
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
  }
  Bytes Received() {
    const std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void Read() {
    std::uint8_t chunk[4096];
    for (;;) {
      if (held_ && Received().size() >= hold_at_) {
        std::this_thread::sleep_for(2ms);
        continue;
      }
      const ssize_t got = ::read(descriptor_, chunk, sizeof chunk);
      if (got > 0) {
        const std::lock_guard lock(mutex_);
        received_.insert(received_.end(), chunk, chunk + got);
        continue;
      }
      if (stop_) return;  // the FIFO is empty and gav is done
      std::this_thread::sleep_for(2ms);
    }
  }

  std::size_t hold_at_;
  int descriptor_ = -1;
  std::atomic<bool> held_{true};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  Bytes received_;
  std::thread reader_;
};

enum class State { kLoading, kViewing, kPrinting, kMenu, kPrompt };
enum class Shown { kRecord, kTerminal };

struct SignalCase {
  std::string name;
  State state;
  int signal_number;
  Shown shown;
};

std::string StateName(State state) {
  switch (state) {
    case State::kLoading:
      return "Loading";
    case State::kViewing:
      return "Viewing";
    case State::kPrinting:
      return "Printing";
    case State::kMenu:
      return "Menu";
    case State::kPrompt:
      return "Prompt";
  }
  return "";
}

std::string SignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "Interrupt";
    case SIGTERM:
      return "Terminate";
    case SIGHUP:
      return "HangUp";
    case SIGQUIT:
      return "Quit";
    case SIGTSTP:
      return "StopAndContinue";
    case kTerminalHangUp:
      return "TerminalHangsUp";
    case kStopWithoutJobControl:
      return "StopWithNoShellToStopFor";
  }
  return "Signal" + std::to_string(signal_number);
}

std::vector<SignalCase> Cases() {
  std::vector<SignalCase> cases;
  const int signals[] = {
      SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, kTerminalHangUp, kStopWithoutJobControl};
  for (State state :
       {State::kLoading, State::kViewing, State::kPrinting, State::kMenu, State::kPrompt}) {
    for (int signal_number : signals) {
      cases.push_back(
          {StateName(state) + SignalName(signal_number), state, signal_number, Shown::kRecord});
    }
  }
  // Graphics on the terminal itself: the screen modes must be given back too.
  for (State state : {State::kViewing, State::kPrinting}) {
    for (int signal_number : signals) {
      cases.push_back({StateName(state) + SignalName(signal_number) + "OnTheTerminalScreen", state,
                       signal_number, Shown::kTerminal});
    }
  }
  return cases;
}

class SignalMatrix : public ::testing::TestWithParam<SignalCase> {
 protected:
  static void SetUpTestSuite() {
    // A quit signal's default action would leave core files behind.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
  }

  void SetUp() override {
    std::ofstream(visit_ / "PICTURE.PIC", std::ios::binary) << std::string(kPictureBytes, '\0');
    std::ofstream(visit_ / "printer.prn", std::ios::binary) << kEarlierPrint;
    picture_time_ = ModificationTime(visit_ / "PICTURE.PIC");
    printer_time_ = ModificationTime(visit_ / "printer.prn");
  }

  void TearDown() override {
    visit_.Stop();
    if (picture_writer_ >= 0) ::close(picture_writer_);
    printer_.reset();
  }

  void Start(const SignalCase& c) {
    Settings settings;
    if (c.shown == Shown::kTerminal) {
      settings.push_back({"GAV_DISPLAY", "terminal"});
      settings.push_back({"GAV_TERMINAL_GRAPHICS", "symbols"});
    } else {
      settings.push_back(visit_.Recording());
    }
    if (c.state == State::kPrinting) {
      printer_.emplace(visit_ / "printer.fifo", 16 * 1024);
      settings.push_back({"GAV_PRINTER", (visit_ / "printer.fifo").string()});
    } else {
      settings.push_back({"GAV_PRINTER", (visit_ / "printer.prn").string()});
    }
    PtyOptions options =
        visit_.Options({c.state == State::kLoading ? "PIPE.PIC" : "PICTURE.PIC"}, settings);
    if (c.state == State::kLoading) ::mkfifo((visit_ / "PIPE.PIC").c_str(), 0600);
    // The stand-in shell of a stopped job writes on standard output.
    options.capture_stdout = c.signal_number != SIGTSTP;
    options.job_control = c.signal_number == SIGTSTP;
    visit_.Start(options);
  }

  // Frame 1 is written when the viewing first waits for a key; on the
  // terminal the first frame follows the switch to the alternate screen.
  bool WaitUntilViewing(const SignalCase& c, std::size_t from = 0) {
    if (c.shown == Shown::kTerminal) {
      if (!visit_.Session().WaitFor(kEnterScreen, 5s, from)) return false;
      visit_.Session().Pump(300ms);
      return true;
    }
    return visit_.WaitForFrame(1);
  }

  // Brings gav into the state; false when it never got there.
  bool Reach(const SignalCase& c) {
    switch (c.state) {
      case State::kLoading: {
        // A writer can open the FIFO without waiting only once gav reads it.
        const auto give_up = Clock::now() + 5s;
        while (picture_writer_ < 0 && Clock::now() < give_up) {
          picture_writer_ = ::open((visit_ / "PIPE.PIC").c_str(), O_WRONLY | O_NONBLOCK);
          if (picture_writer_ < 0) visit_.Session().Pump(10ms);
        }
        if (picture_writer_ < 0) return false;
        const std::string first_part(1000, '\0');
        return ::write(picture_writer_, first_part.data(), first_part.size()) == 1000;
      }
      case State::kViewing:
        return WaitUntilViewing(c);
      case State::kPrinting:
        if (!WaitUntilViewing(c)) return false;
        visit_.Session().Send(kF1);
        return printer_->Holding();
      case State::kMenu:
        if (!WaitUntilViewing(c)) return false;
        visit_.Session().Send("\x1b");
        return visit_.Session().WaitFor(kMenuLine);
      case State::kPrompt:
        if (!WaitUntilViewing(c)) return false;
        visit_.Session().Send("\x1b");
        if (!visit_.Session().WaitFor(kMenuLine)) return false;
        visit_.Session().Send("a");
        return visit_.Session().WaitFor(kFileNamePrompt);
    }
    return false;
  }

  // After a stop and a continue: the run goes on from the state it was in to
  // the normal end at the menu's Q.
  void FinishNormally(const SignalCase& c) {
    std::size_t mark = visit_.Session().Output().size();
    switch (c.state) {
      case State::kLoading: {
        const std::string rest(kPictureBytes - 1000, '\0');
        ASSERT_EQ(::write(picture_writer_, rest.data(), rest.size()),
                  static_cast<ssize_t>(rest.size()));
        ::close(picture_writer_);
        picture_writer_ = -1;
        ASSERT_TRUE(WaitUntilViewing(c, mark)) << Printable(visit_.Session().Output());
        visit_.Session().Send("\x1b");
        break;
      }
      case State::kViewing:
        visit_.Session().Send("\x1b");
        break;
      case State::kPrinting:
        printer_->Release();
        // The copy runs to its end, then the viewing waits for the next key.
        for (const auto give_up = Clock::now() + 10s;
             printer_->Received().size() < kBlackMode1Bytes && Clock::now() < give_up;)
          visit_.Session().Pump(10ms);
        visit_.Session().Send("\x1b");
        break;
      case State::kMenu:
        visit_.Session().Send("q");
        return;
      case State::kPrompt:
        visit_.Session().Send("PICTURE.PIC\r");
        mark = visit_.Session().Output().size();
        visit_.Session().Pump(300ms);
        visit_.Session().Send("\x1b");
        break;
    }
    ASSERT_TRUE(visit_.Session().WaitFor(kMenuLine, 5s, mark))
        << Printable(visit_.Session().Output());
    visit_.Session().Send("q");
  }

  GavVisit visit_{"gav-signals"};
  timespec picture_time_{};
  timespec printer_time_{};
  int picture_writer_ = -1;
  std::optional<SlowPrinter> printer_;
};

TEST_P(SignalMatrix, EndsAsDefinedAndLeavesTerminalAndFilesAsFound) {
  const SignalCase& c = GetParam();
  if (c.shown == Shown::kTerminal && !kBuiltWithTerminalGraphics)
    GTEST_SKIP() << kNeedsTerminalGraphics;
  Start(c);
  ASSERT_TRUE(Reach(c)) << "gav never reached the state: " << Printable(visit_.Session().Output());
  const std::size_t mark = visit_.Session().Output().size();

  if (c.signal_number == SIGTSTP) {
    // Ctrl-Z at the terminal: the stand-in shell sees the stop.
    visit_.Session().Send("\x1a");
    ASSERT_TRUE(visit_.Session().WaitFor("[stopped]", 5s, mark))
        << Printable(visit_.Session().Output());
    EXPECT_TRUE(SameMode(visit_.Session().ModeNow(), visit_.Session().ModeAtStart()))
        << "the stopped program kept the terminal raw";
    const std::size_t resumed = visit_.Session().Output().size();
    if (c.shown == Shown::kTerminal) {
      const std::string stopped = visit_.Session().Output().substr(mark);
      EXPECT_NE(stopped.find(kLeaveScreen), std::string::npos) << Printable(stopped);
      EXPECT_NE(stopped.find(kShowCursor), std::string::npos) << Printable(stopped);
    }
    visit_.Session().Send("fg\n");
    // Raw again: the next keys are read, not echoed.
    const auto give_up = Clock::now() + 5s;
    while (!IsRawWithSignals(visit_.Session().ModeNow()) && Clock::now() < give_up)
      visit_.Session().Pump(10ms);
    EXPECT_TRUE(IsRawWithSignals(visit_.Session().ModeNow()));
    if (c.shown == Shown::kTerminal) {
      ASSERT_TRUE(visit_.Session().WaitFor(kEnterScreen, 5s, resumed))
          << Printable(visit_.Session().Output());
    }
    FinishNormally(c);
  } else if (c.signal_number == kStopWithoutJobControl) {
    visit_.Session().Send("\x1a");
    // The terminal may be handed back for a moment; it must be taken again.
    if (c.shown == Shown::kTerminal) {
      ASSERT_TRUE(visit_.Session().WaitFor(kLeaveScreen, 5s, mark))
          << Printable(visit_.Session().Output());
      const std::size_t left = visit_.Session().Output().find(kLeaveScreen, mark);
      ASSERT_TRUE(visit_.Session().WaitFor(kEnterScreen, 5s, left))
          << "the screen was never taken again";
    } else {
      visit_.Session().Pump(300ms);
    }
    EXPECT_TRUE(IsRawWithSignals(visit_.Session().ModeNow()))
        << "gav runs on with the terminal cooked";
    FinishNormally(c);
  } else {
    if (c.signal_number == kTerminalHangUp) {
      visit_.Session().HangUp();
    } else {
      visit_.Session().Signal(c.signal_number);
    }
    if (c.state == State::kPrinting) {
      visit_.Session().Pump(200ms);
      printer_->Release();
    }
  }

  const std::optional<ExitStatus> status = visit_.Session().WaitExit(15s);
  ASSERT_TRUE(status.has_value()) << "gav went on running: "
                                  << Printable(visit_.Session().Output());
  const std::string after = visit_.Session().Output().substr(mark);
  switch (c.signal_number) {
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
      EXPECT_EQ(status->code, 255);
      EXPECT_NE(after.find(kBreakLine), std::string::npos) << Printable(after);
      break;
    case kTerminalHangUp:
      EXPECT_EQ(status->code, 255);
      break;
    case SIGQUIT:
      EXPECT_EQ(status->signal, SIGQUIT);
      break;
    case SIGTSTP:
    case kStopWithoutJobControl:
      EXPECT_EQ(status->code, 0);
      break;
  }
  EXPECT_EQ(visit_.Session().Stdout(), "") << "a report where none belongs";
  EXPECT_EQ(after.find("Runtime error"), std::string::npos) << Printable(after);
  // A hung-up terminal has no mode left to look at, nor screen.
  if (c.signal_number != kTerminalHangUp) {
    EXPECT_TRUE(SameMode(visit_.Session().ModeNow(), visit_.Session().ModeAtStart()))
        << "the terminal's mode was not given back";
  }

  if (c.shown == Shown::kTerminal && c.signal_number != kTerminalHangUp) {
    // Whatever happened last on the screen, it is the leave.
    const std::string& output = visit_.Session().Output();
    const std::size_t entered = output.rfind(kEnterScreen);
    ASSERT_NE(entered, std::string::npos);
    EXPECT_NE(output.find(kLeaveScreen, entered), std::string::npos) << "alternate screen kept";
    EXPECT_NE(output.find(kShowCursor, entered), std::string::npos) << "cursor left hidden";
  }

  // The picture is only ever read.
  EXPECT_EQ(ReadBytes(visit_ / "PICTURE.PIC"), Bytes(kPictureBytes, 0));
  EXPECT_TRUE(SameTime(ModificationTime(visit_ / "PICTURE.PIC"), picture_time_));
  // The printer file was not asked for a copy in these runs: it is as it was.
  const Bytes earlier(kEarlierPrint.begin(), kEarlierPrint.end());
  EXPECT_EQ(ReadBytes(visit_ / "printer.prn"), earlier);
  EXPECT_TRUE(SameTime(ModificationTime(visit_ / "printer.prn"), printer_time_));

  if (c.state == State::kPrinting) {
    printer_->Finish();
    const Bytes stream = printer_->Received();
    const int bands = WholeBlackBands(stream);
    switch (c.signal_number) {
      case SIGINT:
      case SIGTERM:
      case SIGHUP:
      case kTerminalHangUp:
        // The break is acted on between bands: whole bands, and the line
        // spacing is not set back.
        EXPECT_GE(bands, 1) << stream.size() << " bytes";
        EXPECT_LT(bands, static_cast<int>(kBlackBands));
        break;
      case SIGQUIT:
        EXPECT_TRUE(StartsTheBlackStream(stream)) << stream.size() << " bytes";
        break;
      case SIGTSTP:
      case kStopWithoutJobControl:
        EXPECT_EQ(stream, BlackMode1Stream()) << stream.size() << " bytes";
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(StateBySignal, SignalMatrix, ::testing::ValuesIn(Cases()),
                         [](const auto& test_case) { return test_case.param.name; });

}  // namespace
}  // namespace gav::testing
