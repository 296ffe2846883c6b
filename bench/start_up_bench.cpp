// What a run of gav or gavtool costs before its work, measured as programs
// side by side in each iteration of one run:
//
//   version_ratio   gav --version over /bin/true: the loader's share of a
//                   start (goal: at most 3)
//   headless_ratio  a headless run to its first frame (GAV_DISPLAY=record:,
//                   GAV_SPEAKER=none, no terminal: the first key read is a
//                   break, so it ends after that frame) over gav --version
//                   (goal: at most 1.5)
//   export_ratio    gavtool export of one picture to PNG over djpeg decoding
//                   a 256 x 256 grey JPEG to a PGM, the smallest useful
//                   image run of a program of the same kind (goal: at most 2)
//
// Without djpeg (libjpeg-turbo-progs) the run is skipped with a message.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/jpeg_file.h"
#include "bench/program_runs.h"

namespace {

using gav::bench::kGavtool;
using gav::bench::ProgramStart;
using gav::bench::RunProgram;

std::filesystem::path Folder() {
  return gav::bench::RunFolder("start-up-bench-");
}

const std::string kGav = std::string(GAV_BINARY_DIR) + "/gav";

std::string PictureFile() {
  const std::filesystem::path file = Folder() / "picture.pic";
  std::ofstream out(file, std::ios::binary);
  for (int i = 0; i < 32768; ++i) out.put(static_cast<char>(((i / 7) % 8) * 16 + (i % 8)));
  return file.string();
}

// A 256 x 256 grey gradient as a baseline JPEG, quality 90.
std::string SmallJpeg() {
  const int side = 256;
  std::vector<unsigned char> grey(static_cast<std::size_t>(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) grey[static_cast<std::size_t>(y) * side + x] = (x + y) / 2;
  }
  const std::filesystem::path file = Folder() / "small.jpg";
  gav::bench::WriteJpeg(file, grey, side, side, TJPF_GRAY, TJSAMP_GRAY);
  return file.string();
}

void StartUp(benchmark::State& state) {
  if (RunProgram({"djpeg", "-version"}, ProgramStart{{}, false, true}) < 0) {
    state.SkipWithError("djpeg (libjpeg-turbo-progs) is not installed: nothing to compare with");
    return;
  }
  const std::string picture = PictureFile();
  const std::string jpeg = SmallJpeg();
  const std::string frames = (Folder() / "frames").string();
  const ProgramStart headless{{"GAV_DISPLAY=record:" + frames, "GAV_SPEAKER=none"}, true, true};
  struct Timed {
    std::vector<std::string> words;
    ProgramStart how;
  };
  enum { kTrue, kVersion, kHeadless, kExport, kDjpeg };
  Timed runs[] = {
      {{"/bin/true"}, ProgramStart{}},
      {{kGav, "--version"}, ProgramStart{}},
      {{kGav, picture}, headless},
      {{kGavtool, "export", picture, (Folder() / "out.png").string()}, ProgramStart{}},
      {{"djpeg", "-grayscale", "-outfile", (Folder() / "small.pgm").string(), jpeg},
       ProgramStart{}},
  };
  double totals[std::size(runs)] = {};
  for (auto _ : state) {
    double iteration = 0;
    for (std::size_t run = 0; run < std::size(runs); ++run) {
      const double took = RunProgram(runs[run].words, runs[run].how);
      if (took < 0) {
        state.SkipWithError(("a program failed: " + runs[run].words.front()).c_str());
        return;
      }
      totals[run] += took;
      iteration += took;
    }
    state.SetIterationTime(iteration);
  }
  const double count = static_cast<double>(state.iterations());
  state.counters["true_ms"] = 1000 * totals[kTrue] / count;
  state.counters["version_ms"] = 1000 * totals[kVersion] / count;
  state.counters["headless_ms"] = 1000 * totals[kHeadless] / count;
  state.counters["export_ms"] = 1000 * totals[kExport] / count;
  state.counters["djpeg_ms"] = 1000 * totals[kDjpeg] / count;
  state.counters["version_ratio"] = totals[kVersion] / totals[kTrue];
  state.counters["headless_ratio"] = totals[kHeadless] / totals[kVersion];
  state.counters["export_ratio"] = totals[kExport] / totals[kDjpeg];
}
BENCHMARK(StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  return gav::bench::RunBenchmarks(argc, argv, Folder());
}
