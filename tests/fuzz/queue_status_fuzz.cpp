// The readiness a CUPS queue's answer stands for, on any state, accepting
// flag and state reasons a server may send: the status byte is always one of
// the three the printer port documents, and the one its table gives.
//
// Input: byte 0 bit 0 the server answered, bit 1 the queue accepts jobs;
// byte 1 below 80h a state of 0 to 7 (idle is 3, processing 4, stopped 5),
// otherwise the next four bytes are the state as any 32-bit value; the rest
// is the reasons, each ended by a NUL byte (libcups hands them over as C
// strings).
#include <string>
#include <string_view>

#include "platform/cups/queue_status.h"
#include "platform/pc/printer_status.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_targets.h"

namespace gav::fuzz {
namespace {

// The keywords that say the paper is out, with the severities that may end
// them; "-report" is information only.
bool SaysPaperIsOut(std::string_view reason) {
  for (const std::string_view keyword : {"media-empty", "media-needed"}) {
    for (const std::string_view severity : {"", "-error", "-warning"}) {
      if (reason == std::string(keyword) + std::string(severity)) return true;
    }
  }
  return false;
}

// docs/printing.md's table of what each queue reads.
std::uint8_t ExpectedStatus(const QueueReport& report) {
  if (!report.answered) return 0x08;
  if (report.state == QueueState::kStopped) {
    for (const std::string& reason : report.reasons)
      if (SaysPaperIsOut(reason)) return 0x28;
    return 0x08;
  }
  const bool running = report.state == QueueState::kIdle || report.state == QueueState::kProcessing;
  return running && report.accepting ? 0x90 : 0x08;
}

}  // namespace

void FuzzQueueStatus(std::span<const std::uint8_t> input) {
  InputReader reader(input);
  QueueReport report;
  const std::uint8_t flags = reader.Byte();
  report.answered = (flags & 1) != 0;
  report.accepting = (flags & 2) != 0;
  const std::uint8_t state = reader.Byte();
  if (state < 0x80) {
    report.state = static_cast<QueueState>(state & 7);
  } else {
    const std::uint32_t low = reader.Word();
    report.state =
        static_cast<QueueState>(static_cast<int>(low | std::uint32_t{reader.Word()} << 16));
  }
  std::string reason;
  while (!reader.Empty()) {
    const std::uint8_t byte = reader.Byte();
    if (byte == 0) {
      report.reasons.push_back(reason);
      reason.clear();
    } else {
      reason += static_cast<char>(byte);
    }
  }
  if (!reason.empty()) report.reasons.push_back(reason);

  const std::uint8_t status = QueueStatusByte(report);
  Require(
      status == pc::kStatusReady || status == pc::kStatusNoPrinter || status == pc::kStatusPaperOut,
      "a status byte the printer port does not document");
  Require(status == ExpectedStatus(report), "a status byte other than the queue's table gives");
}

}  // namespace gav::fuzz
