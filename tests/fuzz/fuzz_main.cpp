// One libFuzzer program: GAV_FUZZ_TARGET names the target it runs.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gav::fuzz::GAV_FUZZ_TARGET(std::span<const std::uint8_t>(data, size));
  return 0;
}
