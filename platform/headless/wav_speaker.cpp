#include "platform/headless/wav_speaker.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "platform/planted_links.h"
#include "platform/write_all.h"

namespace gav {

namespace {

constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

constexpr std::size_t kHeaderBytes = 44;
// The RIFF sizes are 32-bit: recording stops short of them overflowing.
constexpr std::uint64_t kLargestDataSamples = (0xFFFFFFFFull - kHeaderBytes) / 2;

void PutLittle(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int index = 0; index < bytes; ++index)
    at[index] = static_cast<std::uint8_t>(value >> (8 * index));
}

// 0, or the errno of the write that failed.
int WriteAt(int descriptor, const std::uint8_t* bytes, std::size_t count, off_t offset) {
  return WriteAllAt(descriptor, std::string_view(reinterpret_cast<const char*>(bytes), count),
                    offset);
}

}  // namespace

WavSpeaker::WavSpeaker(const std::string& path, RecordingFault fault)
    : path_(path), fault_(std::move(fault)) {
  const FollowedPath followed = FollowUnplantedLinks(path);
  if (!followed.planted.empty())
    throw std::runtime_error("cannot write " + path + ": " + followed.planted +
                             " is another user's link in a shared folder; it is not followed");
  // no_follow: the path is the end of its links, checked a moment ago; a link
  // put in its place since then fails the open. O_NONBLOCK: a FIFO without a
  // reader fails at once (ENXIO) instead of holding the open, where no signal
  // could end the wait.
  do {
    descriptor_ = ::open(followed.path.c_str(), kCreateFlags | followed.no_follow, 0666);
  } while (descriptor_ < 0 && errno == EINTR);
  if (descriptor_ < 0 && errno == ENXIO)
    throw std::runtime_error("cannot write " + path + ": not a regular file");
  if (descriptor_ < 0)
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  struct stat status {};
  if (::fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor_);
    descriptor_ = -1;
    throw std::runtime_error("cannot write " + path + ": not a regular file");
  }
  WriteHeader();
}

WavSpeaker::~WavSpeaker() {
  if (descriptor_ < 0) return;
  WriteHeader();
  ::close(descriptor_);
}

void WavSpeaker::Sound(unsigned hertz) {
  tone_.Sound(hertz);
}

void WavSpeaker::NoSound() {
  tone_.NoSound();
}

void WavSpeaker::Delay(unsigned milliseconds) {
  Record(milliseconds);
  WriteHeader();
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void WavSpeaker::Record(unsigned milliseconds) {
  milliseconds_ += milliseconds;
  if (lost_) return;
  // Whole samples up to the end of this wait, so waits of 1 ms add up exactly.
  std::uint64_t target = milliseconds_ * kWavSampleRate / 1000;
  if (target > kLargestDataSamples) target = kLargestDataSamples;
  std::array<std::uint8_t, 8192> chunk{};
  while (data_samples_ < target) {
    std::size_t count = 0;
    while (count < chunk.size() / 2 && data_samples_ + count < target) {
      PutLittle(&chunk[2 * count], static_cast<std::uint16_t>(tone_.NextSample()), 2);
      ++count;
    }
    if (const int error_number = WriteAt(descriptor_, chunk.data(), 2 * count,
                                         static_cast<off_t>(kHeaderBytes + 2 * data_samples_));
        error_number != 0)
      return Lose(error_number, data_samples_ + count);
    data_samples_ += count;
  }
}

void WavSpeaker::Lose(int error_number, std::uint64_t samples_tried) {
  const bool first = !lost_;
  lost_ = true;
  // A write cut short keeps the whole samples it wrote; half a sample, or
  // part of the header, goes.
  struct stat status {};
  if (header_held_ && ::fstat(descriptor_, &status) == 0 &&
      status.st_size > static_cast<off_t>(kHeaderBytes)) {
    const auto held = static_cast<std::uint64_t>(status.st_size - kHeaderBytes) / 2;
    data_samples_ = std::max(data_samples_, std::min(held, samples_tried));
  }
  const off_t kept = header_held_ ? static_cast<off_t>(kHeaderBytes + 2 * data_samples_) : 0;
  // Held, not cast away: with _FORTIFY_SOURCE GCC refuses a void cast of a
  // warn_unused_result call. A truncation that fails leaves the file longer,
  // and the line below says the recording ends there all the same.
  [[maybe_unused]] const int truncated = ::ftruncate(descriptor_, kept);
  if (first && fault_)
    fault_("cannot write the recording " + path_ + ": " + std::strerror(error_number) +
           "; it ends there");
}

void WavSpeaker::WriteHeader() {
  if (!header_held_) return;
  const auto data_bytes = static_cast<std::uint32_t>(2 * data_samples_);
  std::array<std::uint8_t, kHeaderBytes> header{};
  std::memcpy(&header[0], "RIFF", 4);
  PutLittle(&header[4], 36 + data_bytes, 4);
  std::memcpy(&header[8], "WAVEfmt ", 8);
  PutLittle(&header[16], 16, 4);                  // fmt chunk size
  PutLittle(&header[20], 1, 2);                   // PCM
  PutLittle(&header[22], 1, 2);                   // mono
  PutLittle(&header[24], kWavSampleRate, 4);      // samples a second
  PutLittle(&header[28], kWavSampleRate * 2, 4);  // bytes a second
  PutLittle(&header[32], 2, 2);                   // bytes a sample frame
  PutLittle(&header[34], 16, 2);                  // bits a sample
  std::memcpy(&header[36], "data", 4);
  PutLittle(&header[40], data_bytes, 4);
  // In place over the header written first: the sizes take no new space.
  if (const int error_number = WriteAt(descriptor_, header.data(), header.size(), 0);
      error_number != 0) {
    header_held_ = false;
    Lose(error_number, data_samples_);
  }
}

}  // namespace gav
