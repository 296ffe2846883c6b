#include "platform/posix/file_printer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <utility>

#include "platform/planted_links.h"

namespace gav {

namespace {

constexpr std::size_t kFileBuffer = 64 * 1024;
constexpr std::size_t kDeviceBuffer = 1024;

// O_NONBLOCK: opening a FIFO without a reader fails at once (ENXIO) instead
// of waiting for one, and a stalled device never blocks a write for ever.
constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0666;
constexpr std::chrono::milliseconds kLockRetry{5};

// A link another user planted in a shared folder opens nothing: the printer is not there.
int OpenForAppending(const std::string& path) {
  const FollowedPath followed = FollowUnplantedLinks(path);
  if (!followed.planted.empty()) {
    errno = EACCES;
    return -1;
  }
  // no_follow: the path is the end of its links, checked a moment ago; a link
  // put in its place since then fails the open.
  int descriptor;
  do {
    descriptor = ::open(followed.path.c_str(), kAppendFlags | followed.no_follow, kNewFileMode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Another gav printing to the same file or device holds the lock for its whole
// copy. Waiting is bounded by the stall limit, as a printer that takes nothing.
bool LockForTheCopy(int descriptor, std::chrono::milliseconds stall_limit) {
  const auto deadline = std::chrono::steady_clock::now() + stall_limit;
  for (;;) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return true;  // nothing to lock on: print unlocked
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLockRetry);
  }
}

// Errors after which nothing more will reach the printer.
bool ChannelGone(int error) {
  return error == EIO || error == ENODEV || error == ENXIO || error == EPIPE || error == EBADF;
}

}  // namespace

FilePrinter::FilePrinter(std::optional<std::string> path, std::optional<std::uint8_t> status,
                         std::chrono::milliseconds stall_limit)
    : path_(std::move(path)),
      status_(status),
      stall_limit_(stall_limit),
      buffer_(std::make_unique<std::uint8_t[]>(kFileBuffer)) {}

FilePrinter::~FilePrinter() {
  Close();
}

std::uint8_t FilePrinter::ReadStatus() {
  if (status_) return *status_;
  if (!path_) return pc::kStatusNoPrinter;
  const int descriptor = OpenForAppending(*path_);
  if (descriptor < 0) return pc::kStatusNoPrinter;
  ::close(descriptor);
  return pc::kStatusReady;
}

void FilePrinter::Open() {
  Close();
  lost_ = false;
  used_ = 0;
  capacity_ = kDeviceBuffer;
  if (!path_) return;
  descriptor_ = OpenForAppending(*path_);
  if (descriptor_ < 0) return;
  // Held until Close closes the descriptor: the whole stream lands together.
  if (!LockForTheCopy(descriptor_, stall_limit_)) lost_ = true;
  struct stat info {};
  if (::fstat(descriptor_, &info) == 0 && S_ISREG(info.st_mode)) capacity_ = kFileBuffer;
  termios line{};
  if (::isatty(descriptor_) == 1 && ::tcgetattr(descriptor_, &line) == 0) {
    saved_line_ = line;
    line.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(descriptor_, TCSANOW, &line);
  }
}

std::uint8_t FilePrinter::PrintCharacter(std::uint8_t byte) {
  if (descriptor_ < 0 || lost_) return pc::kStatusNoPrinter;
  buffer_[used_++] = byte;
  if (used_ == capacity_) Flush();
  return lost_ ? pc::kStatusNoPrinter : pc::kStatusReady;
}

void FilePrinter::Close() {
  if (descriptor_ < 0) return;
  Flush();
  if (saved_line_) {
    // Not TCSADRAIN: a stalled line would hold the program. The bytes
    // written so far were processed, or not, when write took them.
    ::tcsetattr(descriptor_, TCSANOW, &*saved_line_);
    saved_line_.reset();
  }
  ::close(descriptor_);  // not retried on EINTR: the descriptor is gone either way
  descriptor_ = -1;
}

bool FilePrinter::WaitWritable(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd channel{descriptor_, POLLOUT, 0};
    const int ready = ::poll(&channel, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;  // writable, or an error the next write reports
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

void FilePrinter::Flush() {
  std::size_t offset = 0;
  auto deadline = std::chrono::steady_clock::now() + stall_limit_;
  while (offset < used_ && !lost_) {
    const ssize_t written = ::write(descriptor_, buffer_.get() + offset, used_ - offset);
    if (written > 0) {
      offset += static_cast<std::size_t>(written);
      deadline = std::chrono::steady_clock::now() + stall_limit_;
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitWritable(deadline)) lost_ = true;
    } else if (written < 0 && ChannelGone(errno)) {
      lost_ = true;
    } else {
      break;  // a full file system and the like: these bytes are lost, later ones may not be
    }
  }
  used_ = 0;
}

}  // namespace gav
