#include "platform/cups/queue_status.h"

#include <algorithm>
#include <string_view>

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
  if (!report.answered) return kQueueErrorStatus;
  if (report.state == QueueState::kStopped) {
    const bool paper_out =
        std::any_of(report.reasons.begin(), report.reasons.end(),
                    [](const std::string& reason) { return PaperIsOut(reason); });
    return paper_out ? kQueuePaperOutStatus : kQueueErrorStatus;
  }
  // A state the server should not send is not taken for readiness.
  const bool running = report.state == QueueState::kIdle || report.state == QueueState::kProcessing;
  return running && report.accepting ? kQueueReadyStatus : kQueueErrorStatus;
}

}  // namespace gav
