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
#include "wiring/linux/key_queue.h"
#include "wiring/linux/notice_board.h"
#include "wiring/linux/picture_folder.h"
#include "wiring/linux/printer_choice.h"
#include "wiring/linux/settings.h"
#include "wiring/linux/signal_start.h"
#include "wiring/linux/speaker_choice.h"

namespace gav {

namespace {

class Bundle : public LinuxDevices {
 public:
  Bundle(const Settings& settings, const Desktop& desktop, std::unique_ptr<Terminal> terminal,
         std::string picture_argument)
      : terminal_(std::move(terminal)),
        keyboard_(terminal_.get()),
        printer_(MakePrinter(settings.printer).port),
        driver_files_(files_, DriverFolders(settings.driver_path, ExecutablePath())),
        picture_argument_(std::move(picture_argument)) {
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
                             window_console ? &window : nullptr);
    console_ = std::make_unique<FallbackConsole>(std::move(window), std::move(below),
                                                 terminal_ ? "the terminal" : "standard error",
                                                 settings.console == ConsoleKind::kWindow);
    report_output_ = std::make_unique<ReportOnWindow>(standard_output_, *console_);
    speaker_ = ChooseSpeaker(settings, terminal_.get());
  }

  ~Bundle() override {
    // The display goes first: it gives the terminal its screen back before the
    // terminal gives back its mode.
    display_.reset();
    speaker_.reset();
  }

  Devices All() override {
    return Devices{keyboard_, *console_, *display_,       files_,  directory_,
                   *printer_, *speaker_, *report_output_, memory_, driver_files_};
  }

  std::string_view PictureArgument() const override { return picture_argument_; }

  int Finish(int exit_code) override {
    if (console_->WindowInUse() && !keyboard_.BreakPending()) {
      // Any key ends the wait, and so does the break request (the close
      // button, Ctrl+C); neither changes the exit code.
      static_cast<void>(keyboard_.ReadKey());
    }
    return exit_code;
  }

 private:
  // First, so it is destroyed last: its notices come again after the
  // terminal has been given back.
  NoticeBoard notices_;
  std::unique_ptr<Terminal> terminal_;
  KeyQueue keyboard_;
  std::unique_ptr<FallbackConsole> console_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Speaker> speaker_;
  PosixFileSystem files_;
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
  std::unique_ptr<Terminal> terminal = Terminal::Open();
  // A launcher's folder is none of the user's choosing; a shell's is.
  std::string picture_argument =
      terminal ? std::string(first_argument) : EnterPictureFolder(first_argument, settings);
  return std::make_unique<Bundle>(settings, ReadDesktop(environment), std::move(terminal),
                                  std::move(picture_argument));
}

}  // namespace gav
