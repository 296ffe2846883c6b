#include "tools/gavtool/tool_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/planted_links.h"

namespace gav::tool {
namespace {

std::string Reason() {
  return std::strerror(errno);
}

// Reads everything from an open descriptor; closes nothing.
bool ReadAll(int descriptor, std::vector<std::uint8_t>& bytes) {
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t count = read(descriptor, chunk, sizeof chunk);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
}

bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(count);
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (path == kStandardStream) {
    if (!ReadAll(STDIN_FILENO, bytes)) throw ToolError("standard input: " + Reason());
    return bytes;
  }
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw ToolError(path + ": " + Reason());
  struct stat status {};
  if (fstat(descriptor, &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      close(descriptor);
      throw ToolError(path + ": is a directory");
    }
    if (S_ISREG(status.st_mode)) bytes.reserve(static_cast<std::size_t>(status.st_size));
  }
  const bool complete = ReadAll(descriptor, bytes);
  const std::string reason = complete ? std::string() : Reason();
  close(descriptor);
  if (!complete) throw ToolError(path + ": " + reason);
  return bytes;
}

FileSource::FileSource(const std::string& path) {
  if (path == kStandardStream) {
    descriptor_ = STDIN_FILENO;
    return;
  }
  descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) throw ToolError(path + ": " + Reason());
  owned_ = true;
  struct stat status {};
  if (fstat(descriptor_, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(descriptor_);
    throw ToolError(path + ": is a directory");
  }
}

FileSource::~FileSource() {
  if (owned_) close(descriptor_);
}

std::size_t FileSource::Read(std::uint8_t* out, std::size_t count) {
  for (;;) {
    const ssize_t got = read(descriptor_, out, count);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw ToolError(Reason());  // the reader names the file
  }
}

namespace {

// The status of a named file, or of the standard stream "-" stands for when
// it is a regular file: a pipe or a terminal is never the same file as an
// output, whatever its inode.
std::optional<struct stat> FileStatus(const std::string& path, int standard_descriptor) {
  struct stat status {};
  if (path == kStandardStream) {
    if (fstat(standard_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return status;
  }
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return status;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void RefuseSameFile(const std::string& input, const std::string& output) {
  const std::optional<struct stat> input_status = FileStatus(input, STDIN_FILENO);
  const std::optional<struct stat> output_status = FileStatus(output, STDOUT_FILENO);
  if (!input_status || !output_status) return;
  if (input_status->st_dev == output_status->st_dev &&
      input_status->st_ino == output_status->st_ino) {
    const std::string name = output == kStandardStream ? "standard output" : output;
    throw ToolError(name + ": is the input file; refusing to overwrite it");
  }
}

PendingOutput::PendingOutput(const std::string& path, std::span<const std::uint8_t> bytes)
    : path_(path), target_(FollowUnplantedLinks(path).path) {
  struct stat target {};
  const bool exists = stat(target_.c_str(), &target) == 0;
  if (exists && S_ISDIR(target.st_mode)) throw ToolError(path_ + ": is a directory");
  if (exists && !S_ISREG(target.st_mode)) {
    direct_ = true;
    held_.assign(bytes.begin(), bytes.end());
    return;
  }
  // The temporary file sits beside the target, so the rename stays on one file system.
  const std::string folder = FolderOf(target_);
  std::string temporary = folder + "." + target_.substr(folder.size()) + ".XXXXXX";
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) throw ToolError(path_ + ": " + Reason());
  bool written = WriteAll(descriptor, bytes);
  std::string reason = written ? std::string() : Reason();
  // A new file gets the usual permissions (0666 less the umask) rather than
  // mkostemp's 0600. Reading the umask sets it for a moment, for the whole
  // process: it is read once, so that a batch's workers never see the
  // moment's 0 and create each other's files open to everyone.
  static const mode_t mask = [] {
    const mode_t mask_read = umask(0);
    umask(mask_read);
    return mask_read;
  }();
  const mode_t mode = exists ? (target.st_mode & 07777) : (0666 & ~mask);
  if (written && fchmod(descriptor, mode) != 0) {
    written = false;
    reason = Reason();
  }
  if (close(descriptor) != 0 && written) {
    written = false;
    reason = Reason();
  }
  if (!written) {
    unlink(temporary.c_str());
    throw ToolError(path_ + ": " + reason);
  }
  temporary_ = std::move(temporary);
}

PendingOutput::PendingOutput(PendingOutput&& other) noexcept
    : path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, std::string())),
      held_(std::move(other.held_)),
      direct_(other.direct_) {}

PendingOutput::~PendingOutput() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

void PendingOutput::Commit() {
  if (!direct_) {
    if (temporary_.empty()) return;
    if (rename(temporary_.c_str(), target_.c_str()) != 0) throw ToolError(path_ + ": " + Reason());
    temporary_.clear();
    return;
  }
  // A device or FIFO is written where it is, never truncated; a FIFO waits here for its reader.
  const int descriptor = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) throw ToolError(path_ + ": " + Reason());
  // Held until the descriptor closes: a second writer's stream waits for this one's end.
  bool written = true;
  while (flock(descriptor, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    written = errno == EINVAL || errno == EOPNOTSUPP;  // nothing to lock on, e.g. a socket
    break;
  }
  std::string reason = written ? std::string() : Reason();
  if (written && !WriteAll(descriptor, held_)) {
    written = false;
    reason = Reason();
  }
  if (close(descriptor) != 0 && written) {
    written = false;
    reason = Reason();
  }
  if (!written) throw ToolError(path_ + ": " + reason);
  held_.clear();
  direct_ = false;
}

void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (path == kStandardStream) {
    if (!WriteAll(STDOUT_FILENO, bytes)) throw ToolError("standard output: " + Reason());
    return;
  }
  PendingOutput output(path, bytes);
  output.Commit();
}

}  // namespace gav::tool
