// The DOS file services over the Linux file system.
//
// Paths are taken as DOS paths: a backslash separates directories like a
// slash, and a component that does not exist under its exact name is found
// under a name that differs only in letter case. A drive prefix such as "C:"
// is an ordinary name here and so normally finds nothing. Files open for
// reading only. The empty path is standard input, handle 0.
//
// A read request is served the way a DOS read of a disk file is: the count
// comes back short only at end of file. From a pipe, a FIFO or a redirected
// standard input that means reading on until the count or end of file; from
// a terminal it means up to the end of one typed line, as the DOS console
// device gives. A FIFO waits for its writer as any reader of a pipe does.
// While a read waits on a pipe, a FIFO or a terminal, a break request
// (SetBreakCheck) ends the wait with what has arrived, so a writer that never
// comes or never writes cannot hold the program.
//
// Linux errors become DOS error codes (docs/dos-errors.md).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace gav {

// The file operation a Linux error came from; some errors mean different
// things in each (a missing name is "no such file" at the last component
// of a path, "no such directory" before it).
enum class FileStep { kOpenDirectory, kOpenFile, kRead, kClose };

// DOS letter case: ASCII letters are one letter in either case; every other
// byte (UTF-8 included) is only itself.
constexpr char FoldCase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The DOS error code for a Linux errno value met in the given step.
int DosErrorFromErrno(int error_number, FileStep step);

// The Linux path a DOS path names: separators turned, and each component
// that is missing under its exact name replaced by the first (in byte order)
// entry of its directory that matches it ignoring ASCII letter case.
std::string ResolveDosPath(std::string_view dos_path);

class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem() = default;
  PosixFileSystem(const PosixFileSystem&) = delete;
  PosixFileSystem& operator=(const PosixFileSystem&) = delete;
  ~PosixFileSystem() override;

  // Asked while a read waits for a pipe or a terminal; true ends the wait.
  void SetBreakCheck(std::function<bool()> break_pending) {
    break_pending_ = std::move(break_pending);
  }

  OpenResult Open(std::string_view path) override;
  ReadResult Read(int handle, std::span<std::uint8_t> buffer) override;
  int Close(int handle) override;

 private:
  // The Linux descriptor behind a DOS handle, -1 when the handle is not open.
  int Descriptor(int handle) const;

  // Waits until the descriptor has data or end of file; false on a break.
  bool AwaitInput(int descriptor) const;

  std::vector<int> descriptors_;  // DOS handle 5 + i is descriptors_[i]; -1 free
  std::function<bool()> break_pending_;
};

}  // namespace gav
