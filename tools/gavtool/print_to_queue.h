// print --printer cups:QUEUE: the stream sent to a CUPS queue as gav sends it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace gav::tool {

enum class QueueFormat { kEscp, kPage };

// Throws ToolError when the queue is not ready or the job does not reach it
// whole; the message names the queue ("the default destination" for an
// empty name).
void PrintToQueue(std::span<const std::uint8_t> stream, const std::string& queue,
                  QueueFormat format);

}  // namespace gav::tool
