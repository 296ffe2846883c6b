#include "platform/linux/linux_devices.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/headless/headless_console.h"
#include "platform/linux/display_choice.h"
#include "platform/linux/key_queue.h"
#include "platform/linux/notice_board.h"
#include "platform/linux/settings.h"
#include "platform/linux/speaker_choice.h"
#include "platform/posix/file_printer.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/process_services.h"
#include "platform/terminal/terminal.h"

namespace gav {

namespace {

class Bundle : public LinuxDevices {
 public:
  explicit Bundle(const Settings& settings)
      : terminal_(Terminal::Open()),
        keyboard_(terminal_.get()),
        printer_(settings.printer_path, settings.printer_status) {
    if (terminal_) {
      console_ = std::make_unique<TerminalConsole>(*terminal_);
    } else {
      console_ = std::make_unique<HeadlessConsole>();
    }
    // A read that waits on a pipe or the terminal gives way to a break
    // request; the load then acts on it (runtime/console_io.h).
    files_.SetBreakCheck([this] { return keyboard_.BreakPending(); });
    display_ = ChooseDisplay(settings, terminal_.get(), keyboard_, notices_);
    speaker_ = ChooseSpeaker(settings, terminal_.get());
  }

  ~Bundle() override {
    // The display goes first: it gives the terminal its screen back before the
    // terminal gives back its mode.
    display_.reset();
    speaker_.reset();
  }

  Devices All() override {
    return Devices{keyboard_, *console_, *display_,        files_, directory_,
                   printer_,  *speaker_, standard_output_, memory_};
  }

 private:
  // First, so it is destroyed last: its notices come again after the
  // terminal has been given back.
  NoticeBoard notices_;
  std::unique_ptr<Terminal> terminal_;
  KeyQueue keyboard_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Speaker> speaker_;
  PosixFileSystem files_;
  PosixDirectorySearch directory_;
  FilePrinter printer_;
  DescriptorOutput standard_output_;
  HeapMemoryPool memory_;
};

}  // namespace

std::unique_ptr<LinuxDevices> OpenLinuxDevices() {
  const Settings settings = ReadSettings([](const char* name) { return std::getenv(name); });
  WatchSignals();
  return std::make_unique<Bundle>(settings);
}

}  // namespace gav
