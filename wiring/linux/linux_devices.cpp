#include "wiring/linux/linux_devices.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/desktop.h"
#include "platform/environment.h"
#include "platform/headless/headless_console.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/process_services.h"
#include "platform/terminal/terminal.h"
#include "wiring/linux/console_chain.h"
#include "wiring/linux/display_choice.h"
#include "wiring/linux/driver_search.h"
#include "wiring/linux/image_file_notice.h"
#include "wiring/linux/key_queue.h"
#include "wiring/linux/notice_board.h"
#include "wiring/linux/printer_choice.h"
#include "wiring/linux/settings.h"
#include "wiring/linux/signal_start.h"
#include "wiring/linux/speaker_choice.h"

namespace gav {

namespace {

class Bundle : public LinuxDevices {
 public:
  Bundle(const Settings& settings, const Desktop& desktop)
      : wav_speaker_(OpenWavSpeaker(settings, RecordingFaultNotice())),
        terminal_(Terminal::Open()),
        keyboard_(terminal_.get()),
        printer_(MakePrinter(settings.printer).port),
        driver_files_(files_, DriverFolders(settings.driver_path, ExecutablePath())) {
    std::unique_ptr<Console> below;
    if (terminal_) {
      below = std::make_unique<TerminalConsole>(*terminal_);
    } else {
      below = std::make_unique<HeadlessConsole>();
    }
    // A read that waits on a pipe or the terminal gives way to a break
    // request; the load then acts on it (runtime/console_io.h).
    files_.SetBreakCheck([this] { return keyboard_.BreakPending(); });
    const bool window_console = settings.console == ConsoleKind::kWindow ||
                                (settings.console == ConsoleKind::kAuto && !terminal_ &&
                                 WindowIsTheDisplay(settings, desktop));
    std::unique_ptr<Console> window;
    display_ = ChooseDisplay(settings, desktop, terminal_.get(), keyboard_, notices_,
                             RecordingFaultNotice(), window_console ? &window : nullptr);
    console_ = std::make_unique<FallbackConsole>(std::move(window), std::move(below),
                                                 terminal_ ? "the terminal" : "standard error",
                                                 settings.console == ConsoleKind::kWindow);
    report_output_ = std::make_unique<ReportOnWindow>(standard_output_, *console_);
    speaker_ = ChooseSpeaker(settings, terminal_.get(), std::move(wav_speaker_));
  }

  ~Bundle() override {
    // The display goes first: it gives the terminal its screen back before the
    // terminal gives back its mode.
    display_.reset();
    speaker_.reset();
  }

  Devices All() override {
    return Devices{keyboard_, *console_, *display_,       picture_files_, directory_,
                   *printer_, *speaker_, *report_output_, memory_,        driver_files_};
  }

  int Finish(int exit_code) override {
    if (console_->WindowInUse() && !keyboard_.BreakPending()) {
      // Any key ends the wait, and so does the break request (the close
      // button, Ctrl+C); neither changes the exit code.
      static_cast<void>(keyboard_.ReadKey());
    }
    // A run that went well but lost part of its recording says so; any
    // other code (a break, a load's error, the driver's) is the run's own.
    if (exit_code == 0 && recording_lost_) return kRecordingLostExit;
    return exit_code;
  }

 private:
  static constexpr int kRecordingLostExit = 74;  // EX_IOERR

  // A recorder file that cannot be written is told after the terminal is
  // given back, where the screen cannot hide it, and fails the run.
  RecordingFault RecordingFaultNotice() {
    return [this](std::string_view line) {
      recording_lost_ = true;
      notices_.PostAtEnd(line);
    };
  }

  // First, so it is destroyed last: its notices come again after the
  // terminal has been given back.
  NoticeBoard notices_;
  bool recording_lost_ = false;
  // Opened before the terminal is taken; handed to speaker_ once it is.
  std::unique_ptr<Speaker> wav_speaker_;
  std::unique_ptr<Terminal> terminal_;
  KeyQueue keyboard_;
  std::unique_ptr<FallbackConsole> console_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Speaker> speaker_;
  PosixFileSystem files_;
  // What the core loads passes here; the driver files are read past it.
  ImageNoticeFiles picture_files_{files_, notices_};
  PosixDirectorySearch directory_;
  std::unique_ptr<PrinterPort> printer_;
  DescriptorOutput standard_output_;
  std::unique_ptr<ReportOnWindow> report_output_;
  HeapMemoryPool memory_;
  DriverFileSearch driver_files_;
};

}  // namespace

std::unique_ptr<LinuxDevices> OpenLinuxDevices() {
  // The environment is read here once; the back ends are handed what it says.
  const Environment environment = [](const char* name) { return std::getenv(name); };
  const Settings settings = ReadSettings(environment, TerminalSymbolsCheck());
  StartSignalWatch();
  return std::make_unique<Bundle>(settings, ReadDesktop(environment));
}

}  // namespace gav
