#include "platform/posix/process_services.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/write_all.h"

namespace gav {

void DescriptorOutput::Write(std::string_view text) {
  // A closed or full standard output loses the report, nothing else.
  static_cast<void>(WriteAll(STDOUT_FILENO, text));
}

bool HeapMemoryPool::Reserve(std::size_t bytes) {
  // The Picture itself is made by the caller; this asks whether the heap can still give it.
  void* probe = std::malloc(bytes);
  if (probe == nullptr) return false;
  std::free(probe);
  return true;
}

}  // namespace gav
