// DOS file services: open an existing file, read a byte count, close a handle.
//
// Every result carries a DOS error code: 0 for success, 2 no such file,
// 3 no such directory, 4 no free handle, 5 access denied, 150 + n for a
// critical error n (platform/pc/dos_errors.h). Handle 0 is standard input;
// an empty path opens it. A read that waits (on a pipe, a FIFO, a terminal)
// ends early when a break request arrives: it is then `interrupted`, with
// what had arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace gav {

inline constexpr int kStandardInputHandle = 0;
// Handles 0 to 4 are the standard devices (input, output, error, auxiliary,
// printer): a file opened gets a handle above them, and only such a handle is
// closed after use.
inline constexpr int kLastStandardHandle = 4;
inline constexpr int kFirstFileHandle = kLastStandardHandle + 1;

struct OpenResult {
  int handle;
  int error;
};

struct ReadResult {
  std::size_t count;
  int error;
  bool interrupted = false;  // a break request ended the wait
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading; the empty path gives handle 0.
  virtual OpenResult Open(std::string_view path) = 0;
  // One read request of buffer.size() bytes; count may be short at end of file.
  virtual ReadResult Read(int handle, std::span<std::uint8_t> buffer) = 0;
  // Closes a handle; returns the DOS error code.
  virtual int Close(int handle) = 0;
};

}  // namespace gav
