// The fuzz targets' view of their input: bytes taken from the front, and a
// broken rule reported the same way whether libFuzzer or the corpus test runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace gav::fuzz {

// Thrown when a target finds a rule broken. Under libFuzzer it ends the
// process (an uncaught exception aborts), which the fuzzer reports with
// the input; the corpus test reports it as a failure.
class RuleBroken : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline void Require(bool holds, const std::string& rule) {
  if (!holds) throw RuleBroken(rule);
}

// Takes bytes from the front; past the end every byte is 0.
class InputReader {
 public:
  explicit InputReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Empty() const { return at_ >= bytes_.size(); }
  std::size_t Left() const { return Empty() ? 0 : bytes_.size() - at_; }
  std::uint8_t Byte() { return Empty() ? 0 : bytes_[at_++]; }
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | Byte() << 8);
  }
  // Up to `count` bytes, fewer where the input ends.
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    const std::size_t taken = count < Left() ? count : Left();
    const std::span<const std::uint8_t> part = bytes_.subspan(at_, taken);
    at_ += taken;
    return part;
  }
  std::span<const std::uint8_t> Rest() { return Bytes(Left()); }
  std::string Text(std::size_t count) {
    const std::span<const std::uint8_t> part = Bytes(count);
    return std::string(part.begin(), part.end());
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace gav::fuzz
