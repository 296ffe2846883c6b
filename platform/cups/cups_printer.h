// LPT1 as a CUPS queue (GAV_PRINTER=cups:QUEUE, or cups: for the default
// destination as libcups finds it: LPDEST, PRINTER, lpoptions, then the
// server's default).
//
// Each hard copy is one job. As the escp format it is the stream itself as
// raw data (application/vnd.cups-raw), written as it comes, about a band at
// a time, so the printer runs close behind the abort test; the job is
// closed, never cancelled, however the copy ends, so what was sent prints.
// As the page format the stream is gathered, drawn by the renderer as the
// page an 8-pin printer prints, and sent when the copy ends as one 8-bit grey
// PWG raster document (image/pwg-raster, sgray_8, letter size, no scaling)
// at the queue's default resolution or the nearest one it takes, each sheet
// moved inside the margins the queue states (page_placement.h).
//
// The status byte is the fixed one given, or else read from the queue at
// every readiness test (queue_status.h). Nothing waits on the server for
// long: connecting and every request give up after the request limit (the
// queue then reads 08h), and a job whose data the server stops taking is
// given up after the stall limit. A job that cannot be made, or data that
// cannot be sent, is lost without notice and gav goes on; a job made and
// then given up (its data stalled, its connection cut, no answer at its end)
// is cancelled on a fresh connection, so it does not stay on the server
// waiting for data that never comes. A copy ended early by the abort test
// still closes its job with the whole bands sent.
//
// A server that has gone makes the next write fail with EPIPE only where the
// program ignores SIGPIPE, as the signal watch decides for every run; nothing
// here touches the signal.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/page_renderer.h"
#include "platform/printer.h"
#include "platform/printer_format.h"
#include "platform/queue_trouble.h"

namespace gav {

struct CupsPrinterOptions {
  std::string queue;  // empty: the default destination
  PrinterFormat format = PrinterFormat::kEscp;
  std::optional<std::uint8_t> status;  // fixed status byte, as GAV_PRINTER_STATUS
  PageRenderer renderer;               // needed for kPage
  std::chrono::milliseconds request_limit{2000};
  std::chrono::milliseconds stall_limit{10000};
};

class CupsPrinter : public PrinterPort {
 public:
  explicit CupsPrinter(CupsPrinterOptions options);
  ~CupsPrinter() override;
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  std::uint8_t ReadStatus() override;
  void Open() override;
  std::uint8_t PrintCharacter(std::uint8_t byte) override;
  void Close() override;

  // After Close: whether the last copy failed to reach the queue whole.
  bool LostData() const { return lost_; }
  // After ReadStatus: why the queue was not ready.
  QueueTrouble Trouble() const { return trouble_; }

 private:
  struct Server;  // the connection and what the queue reported

  void Flush();
  void SendPage();

  CupsPrinterOptions options_;
  std::unique_ptr<Server> server_;
  bool open_ = false;
  bool lost_ = false;  // the job could not be made or its data not sent
  QueueTrouble trouble_ = QueueTrouble::kNone;
  std::vector<std::uint8_t> gathered_;
};

}  // namespace gav
