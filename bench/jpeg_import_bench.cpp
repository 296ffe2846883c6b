// gavtool import of a 4000 x 3000 JPEG photo against the two usual tools for
// the same work, all run as programs, side by side in each iteration:
//
//   gavtool import photo.jpg photo.pic      256 x 256 eight-grade picture
//   convert photo.jpg -grayscale Rec601Luma -filter Box -resize 256x256
//           -depth 8 gray:photo.gray        ImageMagick, as users type it
//   vipsthumbnail photo.jpg --size 256x256 -o thumb.pgm
//                                           libvips, which shrinks on load
//                                           as gavtool does (colour kept)
//
// The photo is made in the setup: smooth colour gradients with grain,
// quality 90, 4:2:0, written by TurboJPEG. The counters give each
// program's mean time and gavtool's ratio to each; the goal is the fastest
// of the three by a wide margin, at most half the time of the faster
// other. A missing program is skipped with a message.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/image_magick.h"
#include "bench/jpeg_file.h"
#include "bench/program_runs.h"

namespace {

using gav::bench::ImageMagickConvert;
using gav::bench::kGavtool;
using gav::bench::RunProgram;

std::filesystem::path Folder() {
  return gav::bench::RunFolder("gav-jpeg-bench-");
}

const std::filesystem::path& Photo() {
  static const std::filesystem::path path = [] {
    const int width = 4000;
    const int height = 3000;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    std::uint32_t grain = 1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        grain = grain * 1664525 + 1013904223;
        const int noise = static_cast<int>(grain >> 28) - 8;
        std::uint8_t* pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        pixel[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
        pixel[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / height + noise, 0, 255));
        pixel[2] = static_cast<std::uint8_t>(
            std::clamp((x + y) * 128 / (width + height) + 64 + noise, 0, 255));
      }
    }
    const std::filesystem::path file = Folder() / "photo.jpg";
    gav::bench::WriteJpeg(file, rgb, width, height, TJPF_RGB, TJSAMP_420);
    return file;
  }();
  return path;
}

void ImportJpegPhoto(benchmark::State& state) {
  const std::string photo = Photo().string();
  const std::vector<std::string> ours = {kGavtool, "import", photo,
                                         (Folder() / "photo.pic").string()};
  const std::vector<std::string> convert = {ImageMagickConvert(),
                                            photo,
                                            "-grayscale",
                                            "Rec601Luma",
                                            "-filter",
                                            "Box",
                                            "-resize",
                                            "256x256",
                                            "-depth",
                                            "8",
                                            "gray:" + (Folder() / "photo.gray").string()};
  const std::vector<std::string> vips = {"vipsthumbnail", photo, "--size",
                                         "256x256",       "-o",  (Folder() / "thumb.pgm").string()};
  if (ImageMagickConvert().empty() || RunProgram({ImageMagickConvert(), "-version"}) < 0) {
    state.SkipWithError("ImageMagick's convert is not installed: nothing to compare with");
    return;
  }
  if (RunProgram({"vipsthumbnail", "--help"}) < 0) {
    state.SkipWithError("vipsthumbnail (libvips-tools) is not installed: nothing to compare with");
    return;
  }
  double our_total = 0;
  double convert_total = 0;
  double vips_total = 0;
  for (auto _ : state) {
    const double our_time = RunProgram(ours);
    const double convert_time = RunProgram(convert);
    const double vips_time = RunProgram(vips);
    if (our_time < 0 || convert_time < 0 || vips_time < 0) {
      state.SkipWithError("a program failed");
      return;
    }
    our_total += our_time;
    convert_total += convert_time;
    vips_total += vips_time;
    state.SetIterationTime(our_time);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["gavtool_ms"] = 1000 * our_total / runs;
  state.counters["convert_ms"] = 1000 * convert_total / runs;
  state.counters["vips_ms"] = 1000 * vips_total / runs;
  state.counters["ratio_convert"] = our_total / convert_total;
  state.counters["ratio_vips"] = our_total / vips_total;
}
BENCHMARK(ImportJpegPhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return gav::bench::RunBenchmarks(argc, argv, Folder());
}
