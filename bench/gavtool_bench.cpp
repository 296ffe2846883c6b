// gavtool's speed against ImageMagick's convert doing the same work, both run
// as programs, side by side in each iteration of one run:
//
//   import   a 4000 x 3000 RGB photo-like PNG to 256 x 256 grey, Rec. 601
//            luma, area (box) filter; convert: -grayscale Rec601Luma
//            -filter Box -resize 256x256!
//   export   a picture to an 8-bit grey PNG, grade g as g/7 of white;
//            convert reads the nibbles as 4-bit grey and scales 15/7
//
// The counter "ratio" is gavtool's time over convert's; the goal is at most
// 0.2. convert is ImageMagick's own (bench/image_magick.h), never a program of
// that name earlier on the PATH; without it the pair is skipped with a message.
// "thumbnail" runs `gavtool thumbnail` of a picture against `gavtool export
// --view full` of the same picture (the 720 x 540 page as a PNG), both as
// programs: "ratio" is the thumbnail's time over the export's, and
// "of_budget" the thumbnail's time over 10 ms, the most a file manager should
// wait for one.
// "preview" times a whole mode-1 hard copy of a black picture (the densest
// stream) drawn at 216 dpi; "of_budget" is its time over one second.
// "preview_pages" runs `gavtool preview` of a 48 MiB stream of three pages
// (a mode-1 hard copy on each, then text and control codes it skips)
// writing all its pages against writing its first only: the stream is read
// once whatever the pages asked, so "ratio", all over one, is at most 1.5.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/image_magick.h"
#include "bench/program_runs.h"
#include "paper/escp_preview.h"
#include "tools/gavtool/image_codec.h"
#include "tools/gavtool/print_stream.h"

namespace {

using gav::bench::ImageMagickConvert;
using gav::bench::kGavtool;
using gav::bench::RunProgram;

std::filesystem::path Folder() {
  return gav::bench::RunFolder("gavtool-bench-");
}

bool HaveImageMagickConvert() {
  static const bool found =
      !ImageMagickConvert().empty() && RunProgram({ImageMagickConvert(), "-version"}) >= 0;
  return found;
}

// Smooth gradients with a little grain: about what a photo's PNG costs to decode.
const std::filesystem::path& Photo() {
  static const std::filesystem::path path = [] {
    const int width = 4000;
    const int height = 3000;
    std::filesystem::path file = Folder() / "photo.png";
    FILE* out = std::fopen(file.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    std::uint32_t grain = 1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        grain = grain * 1664525 + 1013904223;
        const int noise = static_cast<int>(grain >> 28) - 8;
        row[3 * x] = static_cast<std::uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
        row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(y * 255 / height + noise, 0, 255));
        row[3 * x + 2] = static_cast<std::uint8_t>(
            std::clamp((x + y) * 128 / (width + height) + 64 + noise, 0, 255));
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return file;
  }();
  return path;
}

const std::filesystem::path& PictureFile() {
  static const std::filesystem::path path = [] {
    std::filesystem::path file = Folder() / "picture.pic";
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 32768; ++i) out.put(static_cast<char>(((i / 7) % 8) * 16 + (i % 8)));
    return file;
  }();
  return path;
}

struct PairTimes {
  double ours = 0;  // mean seconds of an iteration
  double theirs = 0;
};

// Runs both programs once an iteration, timing the iteration by ours; false
// (and the benchmark skipped) when either fails.
bool TimePair(benchmark::State& state, const std::vector<std::string>& ours,
              const std::vector<std::string>& theirs, PairTimes& times) {
  double our_total = 0;
  double their_total = 0;
  for (auto _ : state) {
    const double our_time = RunProgram(ours);
    const double their_time = RunProgram(theirs);
    if (our_time < 0 || their_time < 0) {
      state.SkipWithError("a program failed");
      return false;
    }
    our_total += our_time;
    their_total += their_time;
    state.SetIterationTime(our_time);
  }
  const auto iterations = static_cast<double>(state.iterations());
  times = {our_total / iterations, their_total / iterations};
  return true;
}

void Compare(benchmark::State& state, std::vector<std::string> ours,
             std::vector<std::string> theirs) {
  if (!HaveImageMagickConvert()) {
    state.SkipWithError("ImageMagick's convert is not installed: nothing to compare with");
    return;
  }
  PairTimes times;
  if (!TimePair(state, ours, theirs, times)) return;
  state.counters["gavtool_ms"] = benchmark::Counter(1000 * times.ours);
  state.counters["convert_ms"] = benchmark::Counter(1000 * times.theirs);
  state.counters["ratio"] = times.ours / times.theirs;
}

void ImportPhoto(benchmark::State& state) {
  const std::string photo = Photo().string();
  Compare(state, {kGavtool, "import", "--fill", photo, (Folder() / "photo.pic").string()},
          {ImageMagickConvert(), photo, "-grayscale", "Rec601Luma", "-filter", "Box", "-resize",
           "256x256!", "-depth", "8", "gray:" + (Folder() / "photo.gray").string()});
}
BENCHMARK(ImportPhoto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void ExportPicture(benchmark::State& state) {
  const std::string picture = PictureFile().string();
  Compare(state, {kGavtool, "export", picture, (Folder() / "ours.png").string()},
          {ImageMagickConvert(), "-size", "256x256", "-depth", "4", "gray:" + picture, "-evaluate",
           "multiply", "2.142857", "-depth", "8", (Folder() / "theirs.png").string()});
}
BENCHMARK(ExportPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void ThumbnailAgainstExport(benchmark::State& state) {
  const std::string picture = PictureFile().string();
  const std::vector<std::string> thumbnail{kGavtool, "thumbnail", picture,
                                           (Folder() / "thumbnail.png").string()};
  const std::vector<std::string> full_view{kGavtool, "export", "--view",
                                           "full",   picture,  (Folder() / "full.png").string()};
  PairTimes times;
  if (!TimePair(state, thumbnail, full_view, times)) return;
  state.counters["thumbnail_ms"] = benchmark::Counter(1000 * times.ours);
  state.counters["export_ms"] = benchmark::Counter(1000 * times.theirs);
  state.counters["ratio"] = times.ours / times.theirs;
  state.counters["of_budget"] = times.ours / 0.010;
}
BENCHMARK(ThumbnailAgainstExport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void PreviewModeOne(benchmark::State& state) {
  gav::Picture black{};
  const std::vector<std::uint8_t> stream = gav::tool::PrintStream(black, 1);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const gav::GreyImage page =
        gav::paper::RenderPreviewPage(stream, gav::paper::kDefaultPreviewDpi, 1);
    const std::vector<std::uint8_t> png =
        gav::tool::EncodeImage(page, gav::tool::ImageFormat::kPng);
    benchmark::DoNotOptimize(png.data());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    total += took.count();
    state.SetIterationTime(took.count());
  }
  state.counters["of_budget"] = total / static_cast<double>(state.iterations()) / 1.0;
}
BENCHMARK(PreviewModeOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Three pages, each a mode-1 hard copy and a form feed, then what a file
// that is no printer stream holds: text and control codes, the bytes of a
// fixed pseudo-random sequence with ESC, LF and FF made NUL so that nothing
// more is printed.
const std::filesystem::path& LongStream() {
  static const std::filesystem::path path = [] {
    gav::Picture black{};
    const std::vector<std::uint8_t> hard_copy = gav::tool::PrintStream(black, 1);
    std::vector<std::uint8_t> stream;
    for (int page = 0; page < 3; ++page) {
      stream.insert(stream.end(), hard_copy.begin(), hard_copy.end());
      stream.push_back(0x0C);
    }
    std::uint32_t noise = 1;
    while (stream.size() < (48u << 20)) {
      noise = noise * 1664525 + 1013904223;
      const auto byte = static_cast<std::uint8_t>(noise >> 24);
      stream.push_back(byte == 0x1B || byte == 0x0A || byte == 0x0C ? 0 : byte);
    }
    const std::filesystem::path file = Folder() / "long.escp";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.data()),
               static_cast<std::streamsize>(stream.size()));
    return file;
  }();
  return path;
}

void PreviewPagesAgainstOne(benchmark::State& state) {
  const std::string stream = LongStream().string();
  const std::vector<std::string> all_pages{kGavtool, "preview", "--quiet", stream,
                                           (Folder() / "all.png").string()};
  const std::vector<std::string> one_page{
      kGavtool, "preview", "--quiet", "--page", "1", stream, (Folder() / "one.png").string()};
  PairTimes times;
  if (!TimePair(state, all_pages, one_page, times)) return;
  state.counters["all_pages_ms"] = benchmark::Counter(1000 * times.ours);
  state.counters["one_page_ms"] = benchmark::Counter(1000 * times.theirs);
  state.counters["ratio"] = times.ours / times.theirs;
}
BENCHMARK(PreviewPagesAgainstOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return gav::bench::RunBenchmarks(argc, argv, Folder());
}
