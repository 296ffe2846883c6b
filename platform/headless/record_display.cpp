#include "platform/headless/record_display.h"

#include <fcntl.h>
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

// Writes the whole file or reports errno; an interrupted write goes on. A
// symbolic link in a frame's place is refused rather than followed, so no
// file outside the frames is ever overwritten.
int WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (descriptor < 0) return errno;
  const int error_number = WriteAll(
      descriptor, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (error_number != 0) {
    ::close(descriptor);
    return error_number;
  }
  if (::close(descriptor) != 0 && errno != EINTR) return errno;
  return 0;
}

}  // namespace

RecordDisplay::RecordDisplay(std::string directory)
    : directory_(directory.empty() ? std::string(".") : std::move(directory)) {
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
  const int error_number = WriteFile(path, EncodePbm(page));
  if (error_number != 0 && !failure_reported_) {
    failure_reported_ = true;
    std::fprintf(stderr, "gav: cannot write the frame %s: %s\n", path.c_str(),
                 std::strerror(error_number));
  }
}

}  // namespace gav
