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
#include "wiring/linux/picture_folder.h"
#include "wiring/linux/printer_choice.h"
#include "wiring/linux/printer_notice.h"
#include "wiring/linux/recent_key.h"
#include "wiring/linux/settings.h"
#include "wiring/linux/signal_start.h"
#include "wiring/linux/speaker_choice.h"

namespace gav {

namespace {

class Bundle : public LinuxDevices {
 public:
  Bundle(const Settings& settings, const Desktop& desktop, std::unique_ptr<Speaker> wav_speaker,
         std::shared_ptr<RecordingFault> wav_fault, std::unique_ptr<Terminal> terminal,
         std::string picture_argument)
      : wav_speaker_(std::move(wav_speaker)),
        terminal_(std::move(terminal)),
        keyboard_(terminal_.get()),
        recent_key_(keyboard_),
        printer_(WatchedPrinter(MakePrinter(settings.printer))),
        driver_files_(files_, DriverFolders(settings.driver_path, ExecutablePath())),
        picture_argument_(std::move(picture_argument)) {
    // The WAV file was opened before the terminal was taken; what it cannot
    // write from now on is told at the end like the frames.
    *wav_fault = RecordingFaultNotice();
    std::unique_ptr<Console> below;
    if (terminal_) {
      below = std::make_unique<TerminalConsole>(*terminal_);
    } else {
      below = std::make_unique<HeadlessConsole>();
    }
    // A read that waits on a pipe or the terminal gives way to a break
    // request; the load then acts on it (runtime/console_io.h).
    files_.SetBreakCheck([this] { return keyboard_.BreakPending(); });
    std::unique_ptr<Console> window;
    display_ = ChooseDisplay(settings, desktop, terminal_.get(), keyboard_, notices_,
                             RecordingFaultNotice(), &window);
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
    return Devices{recent_key_, *console_, *display_,       picture_files_, directory_,
                   *printer_,   *speaker_, *report_output_, memory_,        driver_files_};
  }

  // A hard-copy key that finds no printer sounds the alert while gav runs
  // and is told once at the end, naming the key.
  std::unique_ptr<PrinterPort> WatchedPrinter(MadePrinter made) {
    return std::make_unique<PrinterNotice>(
        std::move(made.port), std::move(made.why_not_ready),
        [this] { return recent_key_.LastKeyName(); }, notices_);
  }

  std::string_view PictureArgument() const override { return picture_argument_; }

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
  RecentKey recent_key_;  // the core's keyboard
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
  std::string picture_argument_;
};

}  // namespace

std::unique_ptr<LinuxDevices> OpenLinuxDevices(std::string_view first_argument) {
  // The environment is read here once; the back ends are handed what it says.
  const Environment environment = [](const char* name) { return std::getenv(name); };
  Settings settings = ReadSettings(environment, TerminalSymbolsCheck());
  StartSignalWatch();
  // Before the terminal is taken: a WAV file that cannot be had is a setting
  // error on a terminal left as it was. Its later faults reach the bundle's
  // notices through `wav_fault`, set once the bundle is there.
  auto wav_fault = std::make_shared<RecordingFault>();
  std::unique_ptr<Speaker> wav_speaker =
      OpenWavSpeaker(settings, [wav_fault](std::string_view line) {
        if (*wav_fault) (*wav_fault)(line);
      });
  std::unique_ptr<Terminal> terminal = Terminal::Open();
  // A launcher's folder is none of the user's choosing; a shell's is.
  std::string picture_argument =
      terminal ? std::string(first_argument) : EnterPictureFolder(first_argument, settings);
  return std::make_unique<Bundle>(settings, ReadDesktop(environment), std::move(wav_speaker),
                                  std::move(wav_fault), std::move(terminal),
                                  std::move(picture_argument));
}

}  // namespace gav
