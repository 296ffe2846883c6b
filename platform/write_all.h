// write(2) until every byte is taken: the one loop the back ends share for
// files, standard output and standard error. (The terminal's signal-safe
// writer stays apart: it also waits out a full terminal and must use nothing
// but async-signal-safe calls.)
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace gav {

// 0 when all of `bytes` went out, else the errno of the write that failed (a
// write that takes nothing counts as EIO). An interrupted write goes on.
inline int WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// The same with pwrite(2) from `offset` on, for a file written in place.
inline int WriteAllAt(int descriptor, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(descriptor, bytes.data(), bytes.size(), offset);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    offset += written;
  }
  return 0;
}

}  // namespace gav
