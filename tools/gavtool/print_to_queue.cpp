#include "tools/gavtool/print_to_queue.h"

#include <cstdio>
#include <string>

#include "platform/pc/printer_status.h"
#include "platform/posix/signal_watch.h"
#include "tools/gavtool/tool_files.h"
#include "wiring/linux/printer_choice.h"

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
  if (trouble == QueueTrouble::kStopped && (status & pc::kStatusOutOfPaper) != 0)
    return "out of paper";
  for (const TroubleText& row : kTroubleTexts)
    if (row.trouble == trouble) return row.text;
  return "not ready";
}

}  // namespace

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
                    "): " + TroubleLine(printer.trouble(), status));
  }
  printer.port->Open();
  for (const std::uint8_t byte : stream) printer.port->PrintCharacter(byte);
  printer.port->Close();
  if (printer.copy_lost()) throw ToolError("the job did not reach " + name + " whole");
}

}  // namespace gav::tool
