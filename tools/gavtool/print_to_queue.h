// print --printer cups:QUEUE: the stream sent to a CUPS queue as gav sends it,
// through the printer gav makes from the same setting.
#pragma once

#include <cstdint>
#include <span>

#include "wiring/linux/printer_setting.h"

namespace gav::tool {

// Throws ToolError when the queue is not ready or the job does not reach it
// whole; the message names the queue ("the default destination" for an
// empty name). `setting` names a queue.
void PrintToQueue(std::span<const std::uint8_t> stream, const PrinterSetting& setting);

}  // namespace gav::tool
