#include "tools/gavtool/print_to_queue.h"

#include <cstdio>
#include <string>

#include "paper/rendered_page.h"
#include "platform/cups/cups_printer.h"
#include "tools/gavtool/tool_files.h"

namespace gav::tool {
namespace {

struct TroubleText {
  QueueTrouble trouble;
  const char* text;
};

// What the user is told a queue that is not ready is; the status byte alone
// cannot tell a missing queue from a paused one or from a server gone.
constexpr TroubleText kTroubleTexts[] = {
    {QueueTrouble::kNoServer, "the CUPS server cannot be reached or does not answer"},
    {QueueTrouble::kNoDestination, "there is no default destination"},
    {QueueTrouble::kNoSuchQueue, "the CUPS server has no such queue"},
    {QueueTrouble::kStopped, "the queue is stopped"},
    {QueueTrouble::kNotAccepting, "the queue is not accepting jobs"},
    {QueueTrouble::kOther, "the queue is in a state that takes no jobs"},
};

std::string TroubleLine(QueueTrouble trouble, std::uint8_t status) {
  // The status byte's paper-out bit says more than "stopped".
  if (trouble == QueueTrouble::kStopped && (status & 0x20) != 0) return "out of paper";
  for (const TroubleText& row : kTroubleTexts)
    if (row.trouble == trouble) return row.text;
  return "not ready";
}

}  // namespace

void PrintToQueue(std::span<const std::uint8_t> stream, const std::string& queue,
                  QueueFormat format) {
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
                    "): " + TroubleLine(printer.Trouble(), status));
  }
  printer.Open();
  for (const std::uint8_t byte : stream) printer.PrintCharacter(byte);
  printer.Close();
  if (printer.LostData()) throw ToolError("the job did not reach " + name + " whole");
}

}  // namespace gav::tool
