// A complete hard copy in each mode into a preallocated sink, against a
// memcpy of a stream of the same length measured in the same run. The
// counter ratio_to_memcpy is the copy's time over the memcpy's.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "hardcopy/hard_copy.h"
#include "tests/fakes/fakes.h"

namespace {

// Takes every byte into a fixed array: nothing allocated while printing.
class SinkPrinter : public gav::PrinterPort {
 public:
  std::uint8_t ReadStatus() override { return 0x90; }
  void Open() override { used = 0; }
  std::uint8_t PrintCharacter(std::uint8_t byte) override {
    bytes[used] = byte;
    used = (used + 1) % bytes.size();
    return 0x90;
  }
  void Close() override {}
  std::array<std::uint8_t, 128 * 1024> bytes{};
  std::size_t used = 0;
};

// Every grade in bands of diagonal stripes, so no band is trimmed to nothing.
gav::Picture StripedPicture() {
  gav::Picture picture{};
  for (int row = 0; row < 256; ++row)
    for (int pair = 0; pair < 128; ++pair) {
      const int left = (2 * pair + row) / 3 % 8;
      const int right = (2 * pair + 1 + row) / 3 % 8;
      picture[128 * row + pair] = static_cast<std::uint8_t>(left << 4 | right);
    }
  return picture;
}

void BM_HardCopy(benchmark::State& state) {
  const auto mode = static_cast<std::int16_t>(state.range(0));
  const gav::Picture picture = StripedPicture();
  SinkPrinter printer;
  gav::testing::FakeKeyboard keyboard;  // no key is ever typed: no abort
  gav::testing::FakeConsole console;
  std::uint32_t DitherSeed = 0;
  gav::HardCopy(picture, 0, 0, mode, DitherSeed, {printer, {keyboard, console}});
  const std::size_t length = printer.used;

  std::vector<std::uint8_t> source(length, 0x5A);
  std::vector<std::uint8_t> target(length);
  using Clock = std::chrono::steady_clock;
  Clock::duration copy_time{};
  Clock::duration baseline_time{};
  for (auto _ : state) {
    const auto start = Clock::now();
    gav::HardCopy(picture, 0, 0, mode, DitherSeed, {printer, {keyboard, console}});
    benchmark::DoNotOptimize(printer.bytes.data());
    const auto middle = Clock::now();
    std::memcpy(target.data(), source.data(), length);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    const auto end = Clock::now();
    copy_time += middle - start;
    baseline_time += end - middle;
  }
  state.counters["stream_bytes"] = static_cast<double>(length);
  state.counters["ratio_to_memcpy"] =
      baseline_time.count() > 0
          ? static_cast<double>(copy_time.count()) / static_cast<double>(baseline_time.count())
          : 0.0;
}
BENCHMARK(BM_HardCopy)->Arg(1)->Arg(2)->Arg(3)->ArgName("mode");

}  // namespace

BENCHMARK_MAIN();
