// Times a routine against memcpy of one 32768-byte page in the same run and
// reports the ratio as the counter "x_memcpy" (per call, lower is better).
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace gav::bench {

template <typename Routine>
void RunAgainstMemcpy(benchmark::State& state, Routine&& routine, double goal) {
  using Clock = std::chrono::steady_clock;
  static std::array<std::uint8_t, 32768> from{};
  static std::array<std::uint8_t, 32768> to{};
  std::int64_t calls = 0;
  Clock::duration routine_time{};
  Clock::duration memcpy_time{};
  for (auto _ : state) {
    // Both are timed in turn inside one iteration, so a slow machine or a
    // busy moment weighs on both alike.
    const auto start = Clock::now();
    routine();
    benchmark::ClobberMemory();
    const auto middle = Clock::now();
    for (int i = 0; i < 8; ++i) {
      std::memcpy(to.data(), from.data(), to.size());
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    const auto end = Clock::now();
    routine_time += middle - start;
    memcpy_time += (end - middle) / 8;
    ++calls;
  }
  const double ratio = static_cast<double>(routine_time.count()) /
                       static_cast<double>(memcpy_time.count() == 0 ? 1 : memcpy_time.count());
  state.counters["x_memcpy"] = ratio;
  state.counters["goal_x_memcpy"] = goal;
  state.counters["within_goal"] = ratio <= goal ? 1 : 0;
  benchmark::DoNotOptimize(calls);
}

}  // namespace gav::bench
