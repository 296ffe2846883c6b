// ShowFull and ShowWindow against a page memcpy: the goal is at most 8 x
// memcpy for each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/memcpy_baseline.h"
#include "screen/show_full.h"
#include "screen/show_window.h"

namespace {

using Renderer = void (*)(gav::HerculesPage&, const gav::Picture&, std::int16_t, std::int16_t);

// Picture and page are made once, before the timed loop, so allocation and filling never count
// towards the ratio.
void RendererAgainstMemcpy(benchmark::State& state, Renderer renderer, std::int16_t x,
                           std::int16_t y) {
  auto picture = std::make_unique<gav::Picture>();
  // The cast keeps the product modulo 256: i = 9 gives 261, stored as 5. As 29 is odd, 256
  // consecutive bytes hold every value once.
  for (std::size_t i = 0; i < picture->size(); ++i) {
    (*picture)[i] = static_cast<std::uint8_t>(i * 29);
  }
  auto page = std::make_unique<gav::HerculesPage>();
  // The 8.0 only feeds the goal counters; a slower renderer is reported, not failed.
  gav::bench::RunAgainstMemcpy(
      state,
      [&] {
        renderer(*page, *picture, x, y);
        benchmark::DoNotOptimize(page->data());
      },
      8.0);
}

void BM_ShowFull(benchmark::State& state) {
  RendererAgainstMemcpy(state, gav::ShowFull, 0, 0);
}
BENCHMARK(BM_ShowFull);

void BM_ShowWindow(benchmark::State& state) {
  // Starts off zero on both axes, unlike the ShowFull run.
  RendererAgainstMemcpy(state, gav::ShowWindow, 30, 29);
}
BENCHMARK(BM_ShowWindow);

}  // namespace

BENCHMARK_MAIN();
