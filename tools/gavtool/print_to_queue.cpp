#include "tools/gavtool/print_to_queue.h"

#include <cstdio>
#include <string>

#include "platform/pc/printer_status.h"
#include "platform/posix/signal_watch.h"
#include "tools/gavtool/tool_files.h"
#include "wiring/linux/printer_choice.h"

namespace gav::tool {

void PrintToQueue(std::span<const std::uint8_t> stream, const PrinterSetting& setting) {
  // A server that goes away mid-job is a lost job, reported below, not the
  // end of gavtool by SIGPIPE.
  IgnorePipeSignal();
  const std::string& queue = setting.queue.value_or(std::string());
  const std::string name = queue.empty() ? "the default destination" : "queue " + queue;
  const MadePrinter printer = MakePrinter(setting);
  const std::uint8_t status = printer.port->ReadStatus();
  // The readiness test of gav: the I/O error bit of the status byte.
  if ((status & pc::kStatusIoError) != 0) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", status);
    throw ToolError(name + " is not ready (status " + text +
                    ": stopped, not accepting jobs, out of paper or not reachable)");
  }
  printer.port->Open();
  for (const std::uint8_t byte : stream) printer.port->PrintCharacter(byte);
  printer.port->Close();
  if (printer.copy_lost()) throw ToolError("the job did not reach " + name + " whole");
}

}  // namespace gav::tool
