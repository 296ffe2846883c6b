// gavtool's batches against one gavtool call a file: 1,000 pictures
// exported (thumbnailed, imported) by one `gavtool CMD -d DIR` call, by one
// call a file run through `xargs -P CORES`, and by one batch on a single
// worker (-j 1: the single-process floor), all three in each iteration.
//
// "to_xargs" is the batch's time over xargs's (the goal: at most 0.2), and
// "to_floor" the batch's time over the floor's divided by the cores it used
// (the goal: at most 1.5). "cores" is the processors the run may use;
// on a busy machine the batch gets fewer, and "used" is the processors it
// did get (its processor time over its time), "to_floor_used" the ratio to
// the floor divided by those.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/program_runs.h"

namespace {

namespace fs = std::filesystem;
using gav::bench::kGavtool;
using gav::bench::RunProgram;

constexpr int kPictures = 1000;

fs::path Folder() {
  return gav::bench::RunFolder("gavtool-batch-bench-");
}

// Seconds of processor time that the waited-for children have had.
double ChildrenSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int Cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
}

// A thousand different pictures: gradients of grades, shifted by the number.
const fs::path& Pictures() {
  static const fs::path folder = [] {
    const fs::path pictures = Folder() / "pictures";
    fs::create_directories(pictures);
    for (int number = 0; number < kPictures; ++number) {
      // Named number first: GCC 12's Release build misreads `"P" + string`.
      std::ofstream out(pictures / (std::to_string(number) + "P.PIC"), std::ios::binary);
      for (int i = 0; i < 32768; ++i)
        out.put(static_cast<char>((((i + number) / 7) % 8) * 16 + ((i / 128 + number) % 8)));
    }
    return pictures;
  }();
  return folder;
}

// The pictures as 256 x 256 PNGs, for import: made by a batch export.
const fs::path& Images() {
  static const fs::path folder = [] {
    const fs::path images = Folder() / "images";
    RunProgram({kGavtool, "export", "-d", images.string(), Pictures().string()});
    return images;
  }();
  return folder;
}

// What one command reads and the extension it writes.
struct BatchCommand {
  const char* name;
  const fs::path& (*inputs)();
  const char* extension;
};

// "IN OUT" lines for xargs -n 2: one call a file.
fs::path CallList(const BatchCommand& command, const fs::path& outputs) {
  const fs::path list = Folder() / (std::string(command.name) + "-calls.txt");
  std::vector<fs::path> inputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(command.inputs()))
    inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  std::ofstream out(list);
  for (const fs::path& input : inputs)
    out << input.string() << ' ' << (outputs / input.stem()).string() << command.extension << '\n';
  return list;
}

void BatchAgainstCalls(benchmark::State& state, const BatchCommand& command) {
  const int cores = Cores();
  const fs::path inputs = command.inputs();
  const fs::path batch_out = Folder() / (std::string(command.name) + "-batch");
  const fs::path calls_out = Folder() / (std::string(command.name) + "-calls");
  const fs::path floor_out = Folder() / (std::string(command.name) + "-floor");
  fs::create_directories(calls_out);
  const fs::path list = CallList(command, calls_out);
  double batch = 0;
  double calls = 0;
  double floor = 0;
  double batch_processor = 0;
  for (auto _ : state) {
    const double processor_before = ChildrenSeconds();
    const double batch_time =
        RunProgram({kGavtool, command.name, "-d", batch_out.string(), inputs.string()});
    batch_processor += ChildrenSeconds() - processor_before;
    const double calls_time = RunProgram({"xargs", "-a", list.string(), "-P", std::to_string(cores),
                                          "-n", "2", kGavtool, command.name});
    const double floor_time =
        RunProgram({kGavtool, command.name, "-j", "1", "-d", floor_out.string(), inputs.string()});
    if (batch_time < 0 || calls_time < 0 || floor_time < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    batch += batch_time;
    calls += calls_time;
    floor += floor_time;
    state.SetIterationTime(batch_time);
  }
  const auto iterations = static_cast<double>(state.iterations());
  batch /= iterations;
  calls /= iterations;
  floor /= iterations;
  state.counters["batch_ms"] = benchmark::Counter(1000 * batch);
  state.counters["xargs_ms"] = benchmark::Counter(1000 * calls);
  state.counters["floor_ms"] = benchmark::Counter(1000 * floor);
  state.counters["cores"] = cores;
  state.counters["to_xargs"] = batch / calls;
  state.counters["to_floor"] = batch / (floor / cores);
  const double used = batch_processor / iterations / batch;
  state.counters["used"] = used;
  state.counters["to_floor_used"] = batch / (floor / used);
}

void ExportBatch(benchmark::State& state) {
  BatchAgainstCalls(state, {"export", Pictures, ".png"});
}
BENCHMARK(ExportBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void ThumbnailBatch(benchmark::State& state) {
  BatchAgainstCalls(state, {"thumbnail", Pictures, ".png"});
}
BENCHMARK(ThumbnailBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void ImportBatch(benchmark::State& state) {
  BatchAgainstCalls(state, {"import", Images, ".PIC"});
}
BENCHMARK(ImportBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(Folder());
  return 0;
}
