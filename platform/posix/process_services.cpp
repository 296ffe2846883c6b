#include "platform/posix/process_services.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace gav {

void DescriptorOutput::Write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a closed or full standard output loses the report, nothing else
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool HeapMemoryPool::Reserve(std::size_t bytes) {
  // The Picture itself is made by the caller; this asks whether the heap can still give it.
  void* probe = std::malloc(bytes);
  if (probe == nullptr) return false;
  std::free(probe);
  return true;
}

}  // namespace gav
