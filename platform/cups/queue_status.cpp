#include "platform/cups/queue_status.h"

#include <algorithm>
#include <string_view>

#include "platform/pc/printer_status.h"

namespace gav {

namespace {

// A reason keyword may carry a severity suffix; "-report" is information
// only and says nothing about the queue's state.
bool PaperIsOut(std::string_view reason) {
  for (const std::string_view severity : {"-error", "-warning"}) {
    if (reason.ends_with(severity)) {
      reason.remove_suffix(severity.size());
      break;
    }
  }
  return reason == "media-empty" || reason == "media-needed";
}

}  // namespace

std::uint8_t QueueStatusByte(const QueueReport& report) {
  if (!report.answered) return pc::kStatusNoPrinter;
  if (report.state == QueueState::kStopped) {
    const bool paper_out =
        std::any_of(report.reasons.begin(), report.reasons.end(),
                    [](const std::string& reason) { return PaperIsOut(reason); });
    return paper_out ? pc::kStatusPaperOut : pc::kStatusNoPrinter;
  }
  // A state the server should not send is not taken for readiness.
  const bool running = report.state == QueueState::kIdle || report.state == QueueState::kProcessing;
  return running && report.accepting ? pc::kStatusReady : pc::kStatusNoPrinter;
}

}  // namespace gav
