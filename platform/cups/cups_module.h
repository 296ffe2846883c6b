// The CUPS back end as a module: the wiring opens it (and so libcups) only
// when a printer setting names a queue. The one entry point hands back the
// queue's factory; the queue itself is the CupsPrinter of cups_printer.h.
#pragma once

#include <functional>
#include <memory>

#include "platform/cups/cups_printer.h"
#include "platform/printer.h"
#include "platform/queue_trouble.h"

namespace gav {

// A queue's port with what only a queue knows, read after Close and
// ReadStatus: whether a hard copy was lost, and why the queue is not ready.
struct CupsQueue {
  std::unique_ptr<PrinterPort> port;
  std::function<bool()> copy_lost;
  std::function<QueueTrouble()> trouble;
};

struct CupsModule {
  CupsQueue (*open_queue)(CupsPrinterOptions options);
};

}  // namespace gav

extern "C" const gav::CupsModule* gav_cups_module();
