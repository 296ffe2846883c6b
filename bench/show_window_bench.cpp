// ShowWindow against a page memcpy: the goal is at most 8 x memcpy.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/memcpy_baseline.h"
#include "screen/show_window.h"

namespace {

void BM_ShowWindow(benchmark::State& state) {
  auto pic = std::make_unique<gav::Picture>();
  for (std::size_t i = 0; i < pic->size(); ++i) (*pic)[i] = static_cast<std::uint8_t>(i * 29);
  auto page = std::make_unique<gav::HerculesPage>();
  gav::bench::RunAgainstMemcpy(
      state,
      [&] {
        gav::ShowWindow(*page, *pic, 30, 29);
        benchmark::DoNotOptimize(page->data());
      },
      8.0);
}
BENCHMARK(BM_ShowWindow);

}  // namespace

BENCHMARK_MAIN();
