// ShowFull against a page memcpy: the goal is at most 8 x memcpy.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/memcpy_baseline.h"
#include "screen/show_full.h"

namespace {

void BM_ShowFull(benchmark::State& state) {
  auto pic = std::make_unique<gav::Picture>();
  for (std::size_t i = 0; i < pic->size(); ++i) (*pic)[i] = static_cast<std::uint8_t>(i * 29);
  auto page = std::make_unique<gav::HerculesPage>();
  gav::bench::RunAgainstMemcpy(
      state,
      [&] {
        gav::ShowFull(*page, *pic, 0, 0);
        benchmark::DoNotOptimize(page->data());
      },
      8.0);
}
BENCHMARK(BM_ShowFull);

}  // namespace

BENCHMARK_MAIN();
