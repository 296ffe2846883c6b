// gav in a web page: the browser's composition root. The page calls GavRun
// for each run (its start, the rerun button, picked files); each run gets
// its devices afresh, so one run's keys, screen or jobs never reach the next.
#include <emscripten.h>

#include <memory>
#include <string_view>

#include "paper/rendered_page.h"
#include "platform/browser/canvas_display.h"
#include "platform/browser/dom_keyboard.h"
#include "platform/browser/print_tray.h"
#include "platform/browser/web_audio_speaker.h"
#include "platform/console_lines.h"
#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/process_services.h"
#include "shell/command_line.h"
#include "shell/gav.h"
#include "wiring/web/page_console.h"

namespace gav {
namespace {

// The devices of one run. The pictures and HERC.BGI are in the current
// directory (the page's folder in memory), so the driver is found there.
struct PageDevices {
  explicit PageDevices(TrayPresence presence)
      : report(console), printer(presence, paper::RenderPage) {
    files.SetBreakCheck([this] { return keyboard.BreakPending(); });
  }
  Devices All() {
    return Devices{keyboard, console, display, files,  directory,
                   printer,  speaker, report,  memory, files};
  }

  DomKeyboard keyboard;
  PageConsole console;
  PageReport report;
  CanvasDisplay display;
  PosixFileSystem files;
  PosixDirectorySearch directory;
  PrintTray printer;
  WebAudioSpeaker speaker;
  HeapMemoryPool memory;
};

}  // namespace
}  // namespace gav

// One run of `gav ARGUMENT`; `no_printer` non-zero gives the status of no
// printer. Returns the exit code.
extern "C" EMSCRIPTEN_KEEPALIVE int GavRun(const char* argument, int no_printer) {
  const std::string_view first_argument = argument;
  auto devices = std::make_unique<gav::PageDevices>(no_printer != 0 ? gav::TrayPresence::kNoPrinter
                                                                    : gav::TrayPresence::kPrinter);
  if (const auto text = gav::OptionText(first_argument)) {
    // Linux writes it to standard output, which the page shows as the console.
    gav::WriteLines(devices->console, *text, "\n");
    return 0;
  }
  auto globals = std::make_unique<gav::Globals>();
  return gav::RunGav(first_argument, *globals, devices->All());
}
