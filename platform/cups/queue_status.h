// The status byte a CUPS queue stands for, from its state as IPP reports it.
//
//   queue                                              status
//   idle or processing, accepting jobs                 90h  not busy, selected
//   stopped, its reasons saying the paper is out       28h  out of paper, I/O error
//     (media-empty, media-needed)
//   stopped for any other reason                       08h  I/O error
//   not accepting jobs                                 08h
//   a state other than idle, processing or stopped     08h
//   not found, or no answer in time                    08h
//
// The bytes are the printer port's own (platform/pc/printer_status.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gav {

// printer-state values.
enum class QueueState { kIdle = 3, kProcessing = 4, kStopped = 5 };

struct QueueReport {
  bool answered = false;  // the server answered and knows the queue
  QueueState state = QueueState::kStopped;
  bool accepting = false;
  std::vector<std::string> reasons;  // printer-state-reasons, as sent
};

std::uint8_t QueueStatusByte(const QueueReport& report);

}  // namespace gav
