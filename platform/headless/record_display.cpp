#include "platform/headless/record_display.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/headless/pbm.h"
#include "platform/write_all.h"

namespace gav {

namespace {

// Writes the whole frame, or gives the reason it could not. O_NONBLOCK keeps
// the open from waiting for a FIFO's reader; only a regular file is written,
// and one left short is removed.
std::string WriteFrame(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int descriptor =
      ::open(path.c_str(),
             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (descriptor < 0) return errno == ENXIO ? "not a regular file" : std::strerror(errno);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return "not a regular file";
  }
  int error_number = WriteAll(
      descriptor, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (::close(descriptor) != 0 && errno != EINTR && error_number == 0) error_number = errno;
  if (error_number == 0) return {};
  ::unlink(path.c_str());
  return std::strerror(error_number);
}

}  // namespace

RecordDisplay::RecordDisplay(std::string directory, RecordingFault fault)
    : directory_(directory.empty() ? std::string(".") : std::move(directory)),
      fault_(std::move(fault)) {
  if (!fault_) {
    fault_ = [](std::string_view line) {
      std::fprintf(stderr, "gav: %.*s\n", static_cast<int>(line.size()), line.data());
    };
  }
  // A failure shows at the first frame, which names the path.
  std::error_code ignored;
  std::filesystem::create_directories(directory_, ignored);
}

std::string RecordDisplay::NextFramePath() const {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04u.pbm", frame_number_);
  return directory_ + "/" + name;
}

void RecordDisplay::Present(const HerculesPage& page) {
  const std::string path = NextFramePath();
  ++frame_number_;
  const std::string problem = WriteFrame(path, EncodePbm(page));
  if (!problem.empty() && !failure_reported_) {
    failure_reported_ = true;
    fault_("cannot write the frame " + path + ": " + problem);
  }
}

}  // namespace gav
