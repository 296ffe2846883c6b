#include "tools/gavtool/tool_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

void RefuseSameFile(const std::string& input, const std::string& output) {
  if (input == kStandardStream || output == kStandardStream) return;
  struct stat input_status {};
  struct stat output_status {};
  if (stat(input.c_str(), &input_status) != 0) return;
  if (stat(output.c_str(), &output_status) != 0) return;
  if (input_status.st_dev == output_status.st_dev && input_status.st_ino == output_status.st_ino)
    throw ToolError(output + ": is the input file; refusing to overwrite it");
}

void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  if (path == kStandardStream) {
    if (!WriteAll(STDOUT_FILENO, bytes)) throw ToolError("standard output: " + Reason());
    return;
  }
  struct stat target {};
  if (stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
    throw ToolError(path + ": is a directory");
  // The temporary file sits beside the target, so the rename stays on one file system.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temporary = folder + "." + base + ".XXXXXX";
  const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) throw ToolError(path + ": " + Reason());
  bool written = WriteAll(descriptor, bytes);
  std::string reason = written ? std::string() : Reason();
  // A new file gets the usual permissions (0666 less the umask) rather than mkostemp's 0600.
  const mode_t mask = umask(0);
  umask(mask);
  const mode_t mode =
      (stat(path.c_str(), &target) == 0) ? (target.st_mode & 07777) : (0666 & ~mask);
  if (written && fchmod(descriptor, mode) != 0) {
    written = false;
    reason = Reason();
  }
  if (close(descriptor) != 0 && written) {
    written = false;
    reason = Reason();
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    reason = Reason();
  }
  if (!written) {
    unlink(temporary.c_str());
    throw ToolError(path + ": " + reason);
  }
}

}  // namespace gav::tool
