// The far end of a printer channel (a FIFO, a terminal's master side) read
// in a thread, as a printer or its spooler reads it: until `limit` bytes
// have come, then closed (the reader quits, or the terminal hangs up) unless
// told to keep it. A read that finds nothing yet waits a little and tries
// again, for 20 s at most.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace gav::testing {

// What becomes of the channel once `limit` bytes have come.
enum class AtLimit { kClose, kKeepOpen };

class QuittingReader {
 public:
  QuittingReader(int descriptor, std::size_t limit, AtLimit at_limit = AtLimit::kClose)
      : descriptor_(descriptor) {
    reader_ = std::thread([this, limit, at_limit] {
      std::uint8_t chunk[512];
      // A terminal's master reads EIO while no one has its device open, and a
      // FIFO reads end of file before its writer comes: both mean "not yet".
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (received_.size() < limit && std::chrono::steady_clock::now() < give_up) {
        const ssize_t got =
            ::read(descriptor_, chunk, std::min(sizeof chunk, limit - received_.size()));
        if (got > 0) {
          received_.insert(received_.end(), chunk, chunk + got);
        } else if (got < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
          break;
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      if (at_limit == AtLimit::kClose) ::close(descriptor_);
    });
  }
  ~QuittingReader() { Join(); }
  const std::vector<std::uint8_t>& Join() {
    if (reader_.joinable()) reader_.join();
    return received_;
  }

 private:
  int descriptor_;
  std::vector<std::uint8_t> received_;
  std::thread reader_;
};

}  // namespace gav::testing
