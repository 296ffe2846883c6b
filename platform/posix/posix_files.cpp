#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "platform/pc/dos_errors.h"

namespace gav {

namespace {

struct ErrnoRow {
  int error_number;
  int dos_code;
};

//   Linux errno            DOS code
//   ---------------------  -------------------------------------------
//   ENOTDIR ENAMETOOLONG   3   path not found: the path cannot be walked
//   ELOOP
//   EMFILE ENFILE          4   no free handle
//   EACCES EPERM EISDIR    5   access denied
//   EROFS ETXTBSY
//   EBADF                  6   invalid handle
//   ENOMEM                 8   insufficient memory
//   ENXIO ENODEV           152 drive not ready: a device node without its
//   ENOMEDIUM ETIMEDOUT        device, a drive without its medium
//   EIO (read)             161 read fault
//   anything else          162 general failure
// ENOENT depends on the step: 3 for a directory of the path, 2 for the file.
constexpr std::array kErrnoTable{
    ErrnoRow{ENOTDIR, dos::kPathNotFound},    ErrnoRow{ENAMETOOLONG, dos::kPathNotFound},
    ErrnoRow{ELOOP, dos::kPathNotFound},      ErrnoRow{EMFILE, dos::kTooManyOpenFiles},
    ErrnoRow{ENFILE, dos::kTooManyOpenFiles}, ErrnoRow{EACCES, dos::kAccessDenied},
    ErrnoRow{EPERM, dos::kAccessDenied},      ErrnoRow{EISDIR, dos::kAccessDenied},
    ErrnoRow{EROFS, dos::kAccessDenied},      ErrnoRow{ETXTBSY, dos::kAccessDenied},
    ErrnoRow{EBADF, dos::kInvalidHandle},     ErrnoRow{ENOMEM, dos::kInsufficientMemory},
    ErrnoRow{ENXIO, dos::kDriveNotReady},     ErrnoRow{ENODEV, dos::kDriveNotReady},
    ErrnoRow{ENOMEDIUM, dos::kDriveNotReady}, ErrnoRow{ETIMEDOUT, dos::kDriveNotReady},
};

std::string ToSlashes(std::string_view dos_path) {
  std::string path(dos_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

bool Exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldCase(x) == FoldCase(y);
         });
}

// The entry of `directory` that matches `name` ignoring case; the first in
// byte order when several do, so that the choice does not depend on the
// order the file system keeps.
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name) {
  DIR* stream = ::opendir(directory.empty() ? "." : directory.c_str());
  if (stream == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string_view entry_name = entry->d_name;
    if (SameIgnoringCase(entry_name, name) && (!found || entry_name < *found)) {
      found = std::string(entry_name);
    }
  }
  ::closedir(stream);
  return found;
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// How often a waiting read looks for a break request.
constexpr int kBreakPollMilliseconds = 50;

bool EndsALine(std::span<const std::uint8_t> bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](std::uint8_t byte) { return byte == '\n' || byte == '\r'; });
}

}  // namespace

int DosErrorFromErrno(int error_number, FileStep step) {
  if (error_number == ENOENT) {
    return step == FileStep::kOpenDirectory ? dos::kPathNotFound : dos::kFileNotFound;
  }
  for (const ErrnoRow& row : kErrnoTable) {
    if (row.error_number == error_number) return row.dos_code;
  }
  if (error_number == EIO && step == FileStep::kRead) return dos::kReadFault;
  return dos::kGeneralFailure;
}

std::string ResolveDosPath(std::string_view dos_path) {
  const std::string path = ToSlashes(dos_path);
  std::string resolved = (!path.empty() && path.front() == '/') ? "/" : "";
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component = std::string_view(path).substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    const std::string directory = resolved;
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    const std::size_t name_start = resolved.size();
    resolved += component;
    if (component == "." || component == ".." || Exists(resolved)) continue;
    if (const auto match = FindIgnoringCase(directory, component)) {
      resolved.replace(name_start, std::string::npos, *match);
    }
  }
  // A trailing separator names a directory, which the open must then refuse.
  if (!path.empty() && path.back() == '/' && !resolved.empty() && resolved.back() != '/') {
    resolved += '/';
  }
  return resolved;
}

PosixFileSystem::~PosixFileSystem() {
  for (const int descriptor : descriptors_) {
    if (descriptor >= 0) ::close(descriptor);
  }
}

OpenResult PosixFileSystem::Open(std::string_view path) {
  if (path.empty()) return {kStandardInputHandle, 0};
  // No Linux name holds a zero byte; cutting the path there would open
  // another file than the one named.
  if (path.find('\0') != std::string_view::npos) return {-1, dos::kFileNotFound};
  const std::string linux_path = ResolveDosPath(path);
  // Non-blocking, so that a FIFO without a writer does not hold the open: its
  // read waits instead, where a break request can end the wait.
  const int descriptor = ::open(linux_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) {
    const int error_number = errno;
    if (error_number == ENOENT && !IsDirectory(ParentOf(linux_path))) {
      return {-1, DosErrorFromErrno(error_number, FileStep::kOpenDirectory)};
    }
    return {-1, DosErrorFromErrno(error_number, FileStep::kOpenFile)};
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    return {-1, dos::kAccessDenied};
  }
  auto free_slot = std::find(descriptors_.begin(), descriptors_.end(), -1);
  if (free_slot == descriptors_.end()) {
    descriptors_.push_back(descriptor);
    free_slot = descriptors_.end() - 1;
  } else {
    *free_slot = descriptor;
  }
  return {kFirstFileHandle + static_cast<int>(free_slot - descriptors_.begin()), 0};
}

int PosixFileSystem::Descriptor(int handle) const {
  if (handle == kStandardInputHandle) return STDIN_FILENO;
  if (handle < kFirstFileHandle) return -1;
  const auto index = static_cast<std::size_t>(handle - kFirstFileHandle);
  return index < descriptors_.size() ? descriptors_[index] : -1;
}

bool PosixFileSystem::AwaitInput(int descriptor) const {
  pollfd request{descriptor, POLLIN, 0};
  for (;;) {
    if (break_pending_ && break_pending_()) return false;
    const int ready = ::poll(&request, 1, kBreakPollMilliseconds);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
  }
}

ReadResult PosixFileSystem::Read(int handle, std::span<std::uint8_t> buffer) {
  const int descriptor = Descriptor(handle);
  if (descriptor < 0) return {0, dos::kInvalidHandle};
  // Anything but a disk file is waited on before each read: a FIFO waits for
  // its writer's data like any reader of a pipe (only the wait shows a FIFO
  // whose writer has not come yet), and the wait can end on a break request.
  // Standard input's own mode is never changed, as it is shared with
  // whoever started gav.
  struct stat status {};
  const bool wait_first = ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode);
  // A terminal gives one line per request, as the console device did.
  const bool one_line = ::isatty(descriptor) == 1;
  std::size_t count = 0;
  bool interrupted = false;
  while (count < buffer.size()) {
    if (wait_first && !AwaitInput(descriptor)) {
      interrupted = true;
      break;
    }
    const ssize_t got = ::read(descriptor, buffer.data() + count, buffer.size() - count);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (!AwaitInput(descriptor)) {
          interrupted = true;
          break;
        }
        continue;
      }
      return {count, DosErrorFromErrno(errno, FileStep::kRead)};
    }
    if (got == 0) break;
    const auto arrived = buffer.subspan(count, static_cast<std::size_t>(got));
    count += arrived.size();
    if (one_line && EndsALine(arrived)) break;
  }
  return {count, 0, interrupted};
}

int PosixFileSystem::Close(int handle) {
  if (handle >= 0 && handle < kFirstFileHandle) return 0;
  const int descriptor = Descriptor(handle);
  if (descriptor < 0) return dos::kInvalidHandle;
  descriptors_[static_cast<std::size_t>(handle - kFirstFileHandle)] = -1;
  // The descriptor is gone whatever close says; only its error is reported.
  if (::close(descriptor) != 0 && errno != EINTR) {
    return DosErrorFromErrno(errno, FileStep::kClose);
  }
  return 0;
}

}  // namespace gav
