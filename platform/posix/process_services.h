// The process's own services: its standard output and its memory pool.
#pragma once

#include "platform/memory.h"
#include "platform/standard_output.h"

namespace gav {

// Writes to file descriptor 1 unbuffered, so the report is out before the exit.
class DescriptorOutput : public StandardOutput {
 public:
  void Write(std::string_view text) override;
};

// The heap: every reservation succeeds unless the process has no memory left.
class HeapMemoryPool : public MemoryPool {
 public:
  bool Reserve(std::size_t bytes) override;
};

}  // namespace gav
