// Turning a page into each display's output, against libsixel's own encoding
// of the same bitmap measured in the same run.
//
//   sixel   bytes at most those of libsixel's size-optimised encoding of the
//           same bitmap, time at most that of its default encoding
//   sixel in greys   a frame that shrinks the page (averaged, 16 greys):
//           bytes at most libsixel's size-optimised encoding of the same
//           greys; time (averaging included) beside its default encoding of them
//   kitty, symbols, window texture   time and bytes, as ratios to the same
//           libsixel default encoding
//   symbols at 80 x 25, 100 x 40, 200 x 60 cells in each colour depth: bytes
//           beside the sixel frame gav sends for the same screen (cells of
//           10 x 20 pixels); the goal, a 256-colour frame no larger
//   window  presenting a frame within one display refresh (16.7 ms at 60 Hz);
//           opening it, first frame included, under 60 ms and 16 MiB, beside
//           the same window drawn through SDL's GL renderer (only with a
//           desktop: DISPLAY set)
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sixel.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/page.h"
#include "platform/png/png_writer.h"
#include "platform/terminal/graphics/symbol_frames.h"
#include "platform/terminal/graphics/terminal_frames.h"
#include "platform/window/window_display.h"
#include "screen/show_full.h"

namespace {

using Clock = std::chrono::steady_clock;

// The full view of a picture with every grade and plenty of edges.
const gav::HerculesPage& BenchPage() {
  static const gav::HerculesPage page = [] {
    auto picture = std::make_unique<gav::Picture>();
    for (std::size_t i = 0; i < picture->size(); ++i) {
      const std::size_t row = i / 128;
      const std::size_t column = (i % 128) * 2;
      const auto grade = [&](std::size_t c) {
        return static_cast<std::uint8_t>(((c / 32) + (row / 40) + ((c ^ row) & 1)) & 7);
      };
      (*picture)[i] = static_cast<std::uint8_t>(grade(column) << 4 | grade(column + 1));
    }
    gav::HerculesPage result{};
    gav::ShowFull(result, *picture, 0, 0);
    return result;
  }();
  return page;
}

// libsixel as it comes: two colours and one-bit pixels, or 16 greys and a
// byte a pixel, under the given policy.
class LibsixelReference {
 public:
  explicit LibsixelReference(int policy, int colours = 2) {
    sixel_output_new(&output_, Append, &out_, nullptr);
    sixel_output_set_encode_policy(output_, policy);
    sixel_dither_new(&dither_, colours, nullptr);
    std::vector<unsigned char> palette;
    for (int level = 0; level < colours; ++level) {
      const auto value = static_cast<unsigned char>(level * 255 / (colours - 1));
      palette.insert(palette.end(), {value, value, value});
    }
    sixel_dither_set_palette(dither_, palette.data());
  }
  ~LibsixelReference() {
    sixel_dither_unref(dither_);
    sixel_output_unref(output_);
  }
  std::size_t Encode(const gav::Bitmap& bitmap) {
    std::vector<std::uint8_t> pixels = bitmap.bits;
    return Run(pixels, SIXEL_PIXELFORMAT_PAL1, bitmap.width, bitmap.height);
  }
  std::size_t Encode(const gav::GreyImage& image) {
    std::vector<std::uint8_t> pixels(image.pixels.size());
    for (std::size_t index = 0; index < pixels.size(); ++index) {
      pixels[index] = static_cast<std::uint8_t>((image.pixels[index] * 15 + 127) / 255);
    }
    return Run(pixels, SIXEL_PIXELFORMAT_PAL8, image.width, image.height);
  }

 private:
  std::size_t Run(std::vector<std::uint8_t>& pixels, int format, int width, int height) {
    out_.clear();
    sixel_dither_set_pixelformat(dither_, format);
    sixel_encode(pixels.data(), width, height, 1, dither_, output_);
    return out_.size();
  }
  static int Append(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
    return 0;
  }
  sixel_output_t* output_ = nullptr;
  sixel_dither_t* dither_ = nullptr;
  std::string out_;
};

// Times `routine` and libsixel's default encoding of `bitmap` in turn in each
// iteration; reports the time ratio and the bytes.
template <typename Image, typename Routine>
void AgainstLibsixelDefault(benchmark::State& state, const Image& bitmap, Routine&& routine,
                            int colours = 2) {
  LibsixelReference reference(SIXEL_ENCODEPOLICY_AUTO, colours);
  Clock::duration routine_time{};
  Clock::duration reference_time{};
  std::size_t bytes = 0;
  std::size_t reference_bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    bytes = routine();
    const auto middle = Clock::now();
    reference_bytes = reference.Encode(bitmap);
    const auto end = Clock::now();
    routine_time += middle - start;
    reference_time += end - middle;
  }
  const double ratio = static_cast<double>(routine_time.count()) /
                       static_cast<double>(std::max<Clock::rep>(reference_time.count(), 1));
  state.counters["x_libsixel_default_time"] = ratio;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["libsixel_default_bytes"] = static_cast<double>(reference_bytes);
}

void BM_SixelFrame(benchmark::State& state) {
  const int height = static_cast<int>(state.range(0));
  const gav::Bitmap bitmap = gav::ScalePage(BenchPage(), 720, height);
  gav::SixelEncoder encoder;
  AgainstLibsixelDefault(state, bitmap, [&] { return encoder.Encode(bitmap).size(); });
  LibsixelReference size_optimised(SIXEL_ENCODEPOLICY_SIZE);
  const double smallest = static_cast<double>(size_optimised.Encode(bitmap));
  state.counters["libsixel_size_bytes"] = smallest;
  state.counters["within_goal"] = state.counters["bytes"].value <= smallest &&
                                          state.counters["x_libsixel_default_time"].value <= 1.0
                                      ? 1
                                      : 0;
}
// The page as it is (720 x 348) and at the 4:3 shape a terminal shows (720 x 540).
BENCHMARK(BM_SixelFrame)->Arg(348)->Arg(540);

// Frames that shrink the page: 640 x 480 (an 80 x 24 terminal of 8 x 16
// cells: the width averaged, lines repeated) and 400 x 300 (both averaged).
void BM_SixelGreyFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = width * 3 / 4;
  const gav::GreyImage image =
      gav::AveragePage(BenchPage(), width, height, gav::Growing::kWholeDots);
  gav::SixelEncoder encoder;
  AgainstLibsixelDefault(
      state, image,
      [&] {
        return encoder
            .Encode(gav::AveragePage(BenchPage(), width, height, gav::Growing::kWholeDots))
            .size();
      },
      gav::kSixelGreys);
  LibsixelReference size_optimised(SIXEL_ENCODEPOLICY_SIZE, gav::kSixelGreys);
  const double smallest = static_cast<double>(size_optimised.Encode(image));
  state.counters["libsixel_size_bytes"] = smallest;
  // The time is reported only: it includes the averaging, which libsixel's is spared.
  state.counters["within_goal"] = state.counters["bytes"].value <= smallest ? 1 : 0;
}
BENCHMARK(BM_SixelGreyFrame)->Arg(640)->Arg(400);

void BM_KittyFrame(benchmark::State& state) {
  const gav::Bitmap bitmap = gav::ScalePage(BenchPage(), 720, 540);
  AgainstLibsixelDefault(
      state, bitmap, [&] { return gav::EncodeKitty(bitmap, 1, gav::DefaultPngEncoder()).size(); });
}
BENCHMARK(BM_KittyFrame);

void BM_KittyGreyFrame(benchmark::State& state) {
  const gav::GreyImage image = gav::AveragePage(BenchPage(), 640, 480, gav::Growing::kWholeDots);
  AgainstLibsixelDefault(
      state, image,
      [&] {
        return gav::EncodeKitty(gav::AveragePage(BenchPage(), 640, 480, gav::Growing::kWholeDots),
                                1, gav::DefaultPngEncoder())
            .size();
      },
      gav::kSixelGreys);
}
BENCHMARK(BM_KittyGreyFrame);

// The sixel frame gav sends to a screen of columns x rows cells of 10 x 20 pixels.
std::size_t SixelFrameBytes(int columns, int rows) {
  const gav::Placement place = gav::PlaceImage(columns, rows, {10, 20}, 1);
  gav::SixelEncoder encoder;
  return gav::ShrinksPage(place.pixel_width, place.pixel_height)
             ? encoder
                   .Encode(gav::AveragePage(BenchPage(), place.pixel_width, place.pixel_height,
                                            gav::Growing::kWholeDots))
                   .size()
             : encoder.Encode(gav::ScalePage(BenchPage(), place.pixel_width, place.pixel_height))
                   .size();
}

// Arguments: columns, rows, colour depth (0 truecolor, 1 256, 2 16, 3 two colours).
void BM_SymbolFrame(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  const auto colours = static_cast<gav::TerminalColors>(state.range(2));
  // The cells the symbols take on that screen, as the terminal display counts them.
  const gav::Placement place = gav::PlaceImage(columns, rows, {10, 20}, 0);
  const int symbol_columns = place.pixel_width / 10;
  const int symbol_rows = place.pixel_height / 20;
  const gav::Bitmap bitmap = gav::ScalePage(BenchPage(), 720, 540);
  gav::SymbolEncoder encoder(colours, "", gav::TerminalKind::kEmulator);
  AgainstLibsixelDefault(state, bitmap, [&] {
    std::size_t bytes = 0;
    for (const std::string& row : encoder.Encode(BenchPage(), symbol_columns, symbol_rows)) {
      bytes += row.size();
    }
    return bytes;
  });
  const double sixel_bytes = static_cast<double>(SixelFrameBytes(columns, rows));
  state.counters["sixel_frame_bytes"] = sixel_bytes;
  if (colours == gav::TerminalColors::kColors256) {
    state.counters["within_goal"] = state.counters["bytes"].value <= sixel_bytes ? 1 : 0;
  }
}
BENCHMARK(BM_SymbolFrame)
    ->ArgNames({"columns", "rows", "depth"})
    ->ArgsProduct({{80}, {25}, {0, 1, 2, 3}})
    ->ArgsProduct({{100}, {40}, {0, 1, 2, 3}})
    ->ArgsProduct({{200}, {60}, {0, 1, 2, 3}});

void BM_WindowTexture(benchmark::State& state) {
  const gav::Bitmap bitmap = gav::ScalePage(BenchPage(), 720, 348);
  std::vector<std::uint32_t> pixels(720 * 348);
  AgainstLibsixelDefault(state, bitmap, [&] {
    gav::ExpandPage(BenchPage(), pixels.data(), 720 * 4);
    benchmark::DoNotOptimize(pixels.data());
    return pixels.size() * 4;
  });
}
BENCHMARK(BM_WindowTexture);

gav::Desktop ThisDesktop() {
  return gav::ReadDesktop([](const char* name) { return std::getenv(name); });
}

bool HaveDesktop() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

// A window frame: texture update, scaling, presenting.
void BM_WindowPresent(benchmark::State& state) {
  if (!HaveDesktop()) {
    state.SkipWithError("no desktop (DISPLAY unset)");
    return;
  }
  auto display = gav::WindowDisplay::Create(nullptr, ThisDesktop());
  display->Open();
  gav::HerculesPage pages[2] = {BenchPage(), gav::HerculesPage{}};
  int which = 0;
  Clock::duration total{};
  std::int64_t frames = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    display->Present(pages[which]);
    total += Clock::now() - start;
    which ^= 1;
    ++frames;
  }
  display->Close();
  const double milliseconds =
      std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(frames);
  state.counters["frame_ms"] = milliseconds;
  state.counters["goal_frame_ms"] = 1000.0 / 60.0;
  state.counters["within_goal"] = milliseconds <= 1000.0 / 60.0 ? 1 : 0;
}
BENCHMARK(BM_WindowPresent)->Unit(benchmark::kMillisecond);

long ResidentKibibytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

struct OpenCost {
  double milliseconds = 0;
  double mebibytes = 0;
  bool ok = false;
};

// Opens a window and shows the first frame in a child process, so every
// measurement starts with SDL not yet loaded.
OpenCost MeasureOpen(bool through_gl) {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    OpenCost cost;
    const long before = ResidentKibibytes();
    const auto start = Clock::now();
    if (!through_gl) {
      auto display = gav::WindowDisplay::Create(nullptr, ThisDesktop());
      try {
        display->Open();
        display->Present(BenchPage());
        cost.ok = true;
      } catch (...) {
      }
      cost.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      cost.mebibytes = static_cast<double>(ResidentKibibytes() - before) / 1024.0;
    } else {
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("gav", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              720, 540, SDL_WINDOW_SHOWN);
        SDL_Renderer* renderer =
            window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_Texture* texture = renderer != nullptr
                                   ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                       SDL_TEXTUREACCESS_STREAMING, 720, 348)
                                   : nullptr;
        if (texture != nullptr) {
          std::vector<std::uint32_t> pixels(720 * 348);
          gav::ExpandPage(BenchPage(), pixels.data(), 720 * 4);
          SDL_UpdateTexture(texture, nullptr, pixels.data(), 720 * 4);
          SDL_RenderCopy(renderer, texture, nullptr, nullptr);
          SDL_RenderPresent(renderer);
          cost.ok = true;
        }
      }
      cost.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      cost.mebibytes = static_cast<double>(ResidentKibibytes() - before) / 1024.0;
    }
    const ssize_t written = ::write(channel[1], &cost, sizeof cost);
    ::_exit(written == sizeof cost ? 0 : 1);
  }
  ::close(channel[1]);
  OpenCost cost;
  if (child < 0 || ::read(channel[0], &cost, sizeof cost) != sizeof cost) cost = OpenCost{};
  ::close(channel[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return cost;
}

void BM_WindowOpen(benchmark::State& state) {
  if (!HaveDesktop()) {
    state.SkipWithError("no desktop (DISPLAY unset)");
    return;
  }
  std::vector<OpenCost> software_runs;
  std::vector<OpenCost> gl_runs;
  for (auto _ : state) {
    const OpenCost software = MeasureOpen(false);
    const OpenCost gl = MeasureOpen(true);
    state.SetIterationTime(software.milliseconds / 1000.0);
    if (!software.ok) {
      state.SkipWithError("the window did not open");
      return;
    }
    software_runs.push_back(software);
    if (gl.ok) gl_runs.push_back(gl);
  }
  // The median: a run that happened to wait on a busy desktop says little.
  const auto median = [](std::vector<OpenCost> runs, double OpenCost::*field) {
    std::sort(runs.begin(), runs.end(),
              [field](const OpenCost& a, const OpenCost& b) { return a.*field < b.*field; });
    return runs[runs.size() / 2].*field;
  };
  const double ms = median(software_runs, &OpenCost::milliseconds);
  const double mib = median(software_runs, &OpenCost::mebibytes);
  state.counters["open_ms"] = ms;
  state.counters["open_mib"] = mib;
  state.counters["goal_open_ms"] = 60;
  state.counters["goal_open_mib"] = 16;
  if (!gl_runs.empty()) {
    const double gl_ms = median(gl_runs, &OpenCost::milliseconds);
    state.counters["gl_open_ms"] = gl_ms;
    state.counters["gl_open_mib"] = median(gl_runs, &OpenCost::mebibytes);
    state.counters["x_gl_time"] = ms / gl_ms;
  }
  state.counters["within_goal"] = ms < 60 && mib < 16 ? 1 : 0;
}
BENCHMARK(BM_WindowOpen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
