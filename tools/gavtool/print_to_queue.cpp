#include "tools/gavtool/print_to_queue.h"

#include <cstdio>

#include "paper/rendered_page.h"
#include "platform/cups/cups_printer.h"
#include "platform/posix/signal_watch.h"
#include "tools/gavtool/tool_files.h"

namespace gav::tool {

void PrintToQueue(std::span<const std::uint8_t> stream, const std::string& queue,
                  QueueFormat format) {
  // A server that goes away mid-job is a lost job, reported below, not the
  // end of gavtool by SIGPIPE.
  IgnorePipeSignal();
  CupsPrinterOptions options;
  options.queue = queue;
  options.format = format == QueueFormat::kPage ? CupsFormat::kPage : CupsFormat::kEscp;
  options.renderer = paper::RenderPage;
  CupsPrinter printer(std::move(options));
  const std::string name = queue.empty() ? "the default destination" : "queue " + queue;
  const std::uint8_t status = printer.ReadStatus();
  // The readiness test of gav: bit 3 of the status byte.
  if ((status & 0x08) != 0) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", status);
    throw ToolError(name + " is not ready (status " + text +
                    ": stopped, not accepting jobs, out of paper or not reachable)");
  }
  printer.Open();
  for (const std::uint8_t byte : stream) printer.PrintCharacter(byte);
  printer.Close();
  if (printer.LostData()) throw ToolError("the job did not reach " + name + " whole");
}

}  // namespace gav::tool
