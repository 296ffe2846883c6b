#include "platform/linux/linux_devices.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/console_io.h"
#include "platform/linux/display_choice.h"
#include "platform/linux/driver_search.h"
#include "platform/linux/settings.h"
#include "platform/linux/speaker_choice.h"
#include "platform/posix/file_printer.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/process_services.h"
#include "platform/recorder/headless_console.h"
#include "platform/terminal/terminal.h"

namespace gav {

namespace {

class Bundle : public LinuxDevices {
 public:
  explicit Bundle(const Settings& settings)
      : terminal_(Terminal::Open()),
        keyboard_(terminal_.get()),
        printer_(settings.printer_path, settings.printer_status),
        driver_files_(files_, DriverFolders(settings.driver_path, ExecutablePath())) {
    if (terminal_) {
      console_ = std::make_unique<TerminalConsole>(*terminal_);
    } else {
      console_ = std::make_unique<HeadlessConsole>();
    }
    // A picture read that waits on a pipe or the terminal gives way to Ctrl-C,
    // which ends the program right there as the break it is ("^C", 255), as
    // the break check inside a DOS read did; the bytes that had come are no
    // short read to report.
    files_.SetBreakCheck([this] {
      if (keyboard_.BreakPending()) ActOnBreak(ConsolePort{keyboard_, *console_});
      return false;
    });
    display_ = ChooseDisplay(settings, terminal_.get(), keyboard_);
    speaker_ = ChooseSpeaker(settings, terminal_.get());
  }

  ~Bundle() override {
    // The display goes first: it gives the terminal its screen back before the
    // terminal gives back its mode.
    display_.reset();
    speaker_.reset();
  }

  Devices All() override {
    return Devices{keyboard_, *console_, *display_,        files_,  directory_,
                   printer_,  *speaker_, standard_output_, memory_, driver_files_};
  }

 private:
  std::unique_ptr<Terminal> terminal_;
  TerminalKeyboard keyboard_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Speaker> speaker_;
  PosixFileSystem files_;
  PosixDirectorySearch directory_;
  FilePrinter printer_;
  DescriptorOutput standard_output_;
  HeapMemoryPool memory_;
  DriverFileSearch driver_files_;
};

}  // namespace

std::unique_ptr<LinuxDevices> OpenLinuxDevices() {
  const Settings settings = ReadSettings([](const char* name) { return std::getenv(name); });
  WatchSignals();
  return std::make_unique<Bundle>(settings);
}

}  // namespace gav
