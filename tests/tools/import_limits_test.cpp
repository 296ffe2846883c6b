// gavtool import of hostile inputs: images that claim more pixels than it
// decodes are refused from the header, before a pixel is decoded, with one
// line naming the size and the limit, and with little time and memory
// spent; an image followed by endless bytes is read only as far as it goes.
//
// The limits: 2^28 = 268435456 pixels for any image, 2^26 = 67108864 for
// what a decoder holds whole (a GIF frame, a BMP's pixel data, an
// interlaced PNG, a TIFF strip or tile). Every file is made here, byte by
// byte from its format's layout, and is small: the header is the bomb.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/bmp_maker.h"
#include "tests/tools/png_maker.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

// ---- the files ----------------------------------------------------------------

// One TIFF directory entry: a SHORT or LONG with one value, or LONGs at an offset.
struct TiffTag {
  std::uint16_t tag;
  std::uint16_t type;  // 3 SHORT, 4 LONG
  std::uint32_t count;
  std::uint32_t value;
};

// A little-endian TIFF of 8-bit grey (black is zero), deflated (libtiff
// cuts an uncompressed single strip into strips of its own): the tags given
// (sizes and layout), then `data` where every strip or tile points, so one
// short run of bytes stands for all of them.
std::vector<std::uint8_t> Tiff(std::vector<TiffTag> tags, std::uint32_t units,
                               const std::vector<std::uint8_t>& data, bool tiled) {
  tags.insert(tags.end(), {{258, 3, 1, 8}, {259, 3, 1, 8}, {262, 3, 1, 1}, {277, 3, 1, 1}});
  const std::uint32_t directory_end =
      8 + 2 + 12 * (static_cast<std::uint32_t>(tags.size()) + 2) + 4;
  const std::uint32_t offsets = directory_end;
  const std::uint32_t counts = offsets + 4 * units;
  const std::uint32_t data_at = units == 1 ? directory_end : counts + 4 * units;
  const std::uint16_t offsets_tag = tiled ? 324 : 273;
  const std::uint16_t counts_tag = tiled ? 325 : 279;
  tags.push_back({offsets_tag, 4, units, units == 1 ? data_at : offsets});
  tags.push_back(
      {counts_tag, 4, units, units == 1 ? static_cast<std::uint32_t>(data.size()) : counts});
  std::sort(tags.begin(), tags.end(),
            [](const TiffTag& a, const TiffTag& b) { return a.tag < b.tag; });
  std::vector<std::uint8_t> bytes{'I', 'I', 42, 0};
  Le(bytes, 8, 4);
  Le(bytes, static_cast<std::uint32_t>(tags.size()), 2);
  for (const TiffTag& tag : tags) {
    Le(bytes, tag.tag, 2);
    Le(bytes, tag.type, 2);
    Le(bytes, tag.count, 4);
    Le(bytes, tag.value, tag.type == 3 && tag.count == 1 ? 2 : 4);
    if (tag.type == 3 && tag.count == 1) Le(bytes, 0, 2);
  }
  Le(bytes, 0, 4);
  if (units > 1) {
    for (std::uint32_t unit = 0; unit < units; ++unit) Le(bytes, data_at, 4);
    for (std::uint32_t unit = 0; unit < units; ++unit)
      Le(bytes, static_cast<std::uint32_t>(data.size()), 4);
  }
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

std::vector<std::uint8_t> StrippedTiff(std::uint32_t width, std::uint32_t height,
                                       std::uint32_t rows_per_strip) {
  return Tiff({{256, 4, 1, width}, {257, 4, 1, height}, {278, 4, 1, rows_per_strip}},
              (height + rows_per_strip - 1) / rows_per_strip, std::vector<std::uint8_t>(64, 0),
              false);
}

std::vector<std::uint8_t> TiledTiff(std::uint32_t width, std::uint32_t height,
                                    std::uint32_t tile_width, std::uint32_t tile_length) {
  const std::uint32_t tiles =
      ((width + tile_width - 1) / tile_width) * ((height + tile_length - 1) / tile_length);
  return Tiff(
      {{256, 4, 1, width}, {257, 4, 1, height}, {322, 4, 1, tile_width}, {323, 4, 1, tile_length}},
      tiles, std::vector<std::uint8_t>(64, 0), true);
}

// A GIF89a with a two-colour global table and one frame, whose LZW data
// end at once.
std::vector<std::uint8_t> Gif(int screen_width, int screen_height, int frame_width,
                              int frame_height) {
  std::vector<std::uint8_t> bytes{'G', 'I', 'F', '8', '9', 'a'};
  Le(bytes, static_cast<std::uint32_t>(screen_width), 2);
  Le(bytes, static_cast<std::uint32_t>(screen_height), 2);
  bytes.insert(bytes.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // black, white
  bytes.push_back(',');
  Le(bytes, 0, 2);
  Le(bytes, 0, 2);
  Le(bytes, static_cast<std::uint32_t>(frame_width), 2);
  Le(bytes, static_cast<std::uint32_t>(frame_height), 2);
  bytes.insert(bytes.end(), {0, 2, 2, 0x4C, 0x01, 0, ';'});
  return bytes;
}

// A grey JPEG of the samples, a row of `width` after another, by TurboJPEG.
std::vector<std::uint8_t> GreyJpeg(const std::vector<std::uint8_t>& grey, int width, int quality) {
  const int height = static_cast<int>(grey.size()) / width;
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(handle, grey.data(), width, 0, height, TJPF_GRAY, &jpeg, &size, TJSAMP_GRAY,
                        quality, 0),
            0);
  std::vector<std::uint8_t> bytes(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(handle);
  return bytes;
}

// A real grey JPEG of 16 x 16, its frame header then made to say width x height.
std::vector<std::uint8_t> JpegClaiming(int width, int height) {
  std::vector<std::uint8_t> bytes = GreyJpeg(std::vector<std::uint8_t>(16 * 16, 128), 16, 90);
  for (std::size_t at = 2; at + 9 < bytes.size(); ++at) {
    if (bytes[at] != 0xFF || bytes[at + 1] != 0xC0) continue;
    bytes[at + 5] = static_cast<std::uint8_t>(height >> 8);
    bytes[at + 6] = static_cast<std::uint8_t>(height);
    bytes[at + 7] = static_cast<std::uint8_t>(width >> 8);
    bytes[at + 8] = static_cast<std::uint8_t>(width);
    break;
  }
  return bytes;
}

std::vector<std::uint8_t> Netpbm(const std::string& header) {
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.resize(bytes.size() + 64, 0);
  return bytes;
}

// An RLE8 BMP of one grey whose data are only the end of the bitmap.
std::vector<std::uint8_t> EmptyRunLengthBmp(int width, int height) {
  return Bmp(width, height, 8, 1, {100, 100, 100, 0}, {0, 1}, 40, 1);
}

// ---- running gavtool ------------------------------------------------------------

// A run of gavtool with what it cost: its own processor time and peak memory.
struct CostedRun {
  int exit_code = -1;
  std::string err;
  double seconds = 0;  // user and system
  long peak_kilobytes = 0;
};

CostedRun ImportCosted(const fs::path& image, const fs::path& picture) {
  int errors[2];
  if (pipe(errors) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(errors[1], STDERR_FILENO);
    close(errors[0]);
    close(errors[1]);
    execl(kGavtool.c_str(), kGavtool.c_str(), "import", "--area", "all", "--dither", "none",
          image.c_str(), picture.c_str(), nullptr);
    _exit(127);
  }
  close(errors[1]);
  CostedRun run;
  char chunk[4096];
  for (ssize_t got; (got = read(errors[0], chunk, sizeof chunk)) > 0;)
    run.err.append(chunk, static_cast<std::size_t>(got));
  close(errors[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.peak_kilobytes = usage.ru_maxrss;
  return run;
}

// ---- refusals ---------------------------------------------------------------------

struct BombCase {
  const char* name;
  std::vector<std::uint8_t> file;
  std::string message;  // after "gavtool: import: FILE: "
};

const std::string kReads = "more than the 268435456 gavtool reads\n";
const std::string kAtOnce = "more than the 67108864 gavtool decodes at once\n";

const std::vector<BombCase>& BombCases() {
  static const std::vector<BombCase> cases = {
      // A 138-byte TIFF that took 3.9 GB and 8.5 s to fail.
      {"TiffWideOneStrip", StrippedTiff(1000000, 4000, 4000),
       "not a readable TIFF image: the image is 1000000 x 4000 pixels (4000000000), " + kReads},
      // One strip of 2^28 pixels: every band decoded it again from its start (38 s).
      {"TiffOneStripOfTwoToTheTwentyEight", StrippedTiff(16384, 16384, 16384),
       "not a readable TIFF image: the image is 16384 x 16384 pixels (268435456), " + kAtOnce},
      {"TiffOneStripJustOverTheWholeLimit", StrippedTiff(8192, 8193, 8193),
       "not a readable TIFF image: the image is 8192 x 8193 pixels (67117056), " + kAtOnce},
      {"TiffStripsTooLarge", StrippedTiff(20000, 8000, 4000),
       "not a readable TIFF image: its strips are 20000 x 4000 pixels (80000000), " + kAtOnce},
      {"TiffTilesTooLarge", TiledTiff(16384, 16384, 8192, 16384),
       "not a readable TIFF image: its tiles are 8192 x 16384 pixels (134217728), " + kAtOnce},
      {"TiffStripsOfAnImageTooLarge", StrippedTiff(20000, 20000, 16),
       "not a readable TIFF image: the image is 20000 x 20000 pixels (400000000), " + kReads},
      // 3.5 MB of such a PNG took 27 s.
      {"PngSixtyThousandSquare", PngHeaderOnly(60000, 60000, false),
       "not a readable PNG image: the image is 60000 x 60000 pixels (3600000000), " + kReads},
      {"PngInterlacedOverTheWholeLimit", PngHeaderOnly(8193, 8193, true),
       "not a readable PNG image: the image is 8193 x 8193 pixels (67125249), " + kAtOnce},
      {"PgmOverTheLimit", Netpbm("P5 20000 20000 255\n"),
       "not a readable netpbm image: the image is 20000 x 20000 pixels (400000000), " + kReads},
      {"PamOverTheLimit", Netpbm("P7\nWIDTH 16385\nHEIGHT 16384\nDEPTH 1\nMAXVAL 255\nENDHDR\n"),
       "not a readable netpbm image: the image is 16385 x 16384 pixels (268451840), " + kReads},
      {"GifScreenOverTheLimit", Gif(65535, 65535, 1, 1),
       "not a readable GIF image: the image is 65535 x 65535 pixels (4294836225), " + kReads},
      {"GifFrameOverTheWholeLimit", Gif(10000, 10000, 10000, 10000),
       "not a readable GIF image: the image is 10000 x 10000 pixels (100000000), " + kAtOnce},
      {"BmpOverTheWholeLimit", Bmp(10000, 10000, 24, 0, {}, std::vector<std::uint8_t>(64, 0)),
       "not a readable BMP image: the image is 10000 x 10000 pixels (100000000), " + kAtOnce},
      // At the limit, so allowed: the 256 MiB its rows need are read as they
      // come, and the file ends long before.
      {"BmpClaimingMoreDataThanItHolds",
       Bmp(8192, 8192, 32, 0, {}, std::vector<std::uint8_t>(64, 0)),
       "not a readable BMP image: the file is truncated\n"},
      {"BmpRunLengthJustOverTheWholeLimit", EmptyRunLengthBmp(8192, 8193),
       "not a readable BMP image: the image is 8192 x 8193 pixels (67117056), " + kAtOnce},
      {"JpegOverTheLimit", JpegClaiming(65000, 65000),
       "not a readable JPEG image: the image is 65000 x 65000 pixels (4225000000), " + kReads},
  };
  return cases;
}

class ImportBombs : public ::testing::TestWithParam<BombCase> {};

// Exit 1, the one line, no output, and no more than a small image's cost.
TEST_P(ImportBombs, RefusedFromTheHeader) {
  const BombCase& row = GetParam();
  const TempFolder folder{std::string("gavtool-bomb-") + row.name};
  WriteBytes(folder / "bomb", row.file);
  const CostedRun run = ImportCosted(folder / "bomb", folder / "out.pic");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "gavtool: import: " + (folder / "bomb").string() + ": " + row.message);
  EXPECT_FALSE(fs::exists(folder / "out.pic"));
  EXPECT_LT(run.seconds, 1.0);
  EXPECT_LT(run.peak_kilobytes, 96 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Import, ImportBombs, ::testing::ValuesIn(BombCases()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// ---- what still imports -------------------------------------------------------------

// Exactly 2^26 pixels held whole is not more than the limit: an RLE8 BMP
// of 8192 x 8192 that paints nothing imports as its background.
TEST(ImportLimits, WholeLimitItselfImports) {
  const TempFolder folder{"gavtool-whole-limit"};
  WriteBytes(folder / "in.bmp", EmptyRunLengthBmp(8192, 8192));
  const ToolRun run =
      RunTool({"import", "--area", "all", "--dither", "none", (folder / "in.bmp").string(), "-"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, std::vector<std::uint8_t>(kPictureBytes, 0x77));
}

// A 16000 x 12000 photo (192 million pixels) is decoded at 1/8, 2000 x
// 1500, well inside both limits: black left half, white right half.
TEST(ImportLimits, LargePhotoDecodedAtAnEighth) {
  std::vector<std::uint8_t> grey(16000 * 12000, 0);
  for (std::size_t row = 0; row < 12000; ++row)
    std::fill_n(grey.begin() + static_cast<std::ptrdiff_t>(row * 16000 + 8000), 8000, 255);
  const std::vector<std::uint8_t> bytes = GreyJpeg(grey, 16000, 75);
  const ToolRun run =
      RunTool({"import", "--area", "all", "--dither", "none", "--fill", "-", "-"}, bytes);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.out.size(), kPictureBytes);
  Picture picture{};
  std::copy(run.out.begin(), run.out.end(), picture.begin());
  EXPECT_EQ(Nibble(picture, 0, 0), 0);
  EXPECT_EQ(Nibble(picture, 126, 200), 0);
  EXPECT_EQ(Nibble(picture, 129, 200), 7);
  EXPECT_EQ(Nibble(picture, 255, 255), 7);
}

// ---- reading stops where the image ends ----------------------------------------------

// 1 x 1 black: a two-colour table and the LZW codes clear, 0, end.
std::vector<std::uint8_t> BlackGif() {
  return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,    0,    0, 255, 255,
          255, ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0, ';'};
}

struct TrailedCase {
  const char* name;
  std::vector<std::uint8_t> image;
  int grade;  // of every pixel, the image stretched over the picture
};

// Grey 100 is grade 3, 219 grade 6; palette entries are B G R and a spare byte.
const std::vector<TrailedCase>& TrailedCases() {
  static const std::vector<TrailedCase> cases = {
      {"Jpeg", GreyJpeg(std::vector<std::uint8_t>(64 * 48, 100), 64, 100), 3},
      {"Gif", BlackGif(), 0},
      {"Bmp", Bmp(1, 1, 24, 0, {}, {100, 100, 100, 0}), 3},
      {"BmpRunLength", Bmp(2, 1, 8, 1, {219, 219, 219, 0}, {2, 0, 0, 1}, 40, 1), 6},
      {"Png", MakePng({4, 4, PNG_COLOR_TYPE_GRAY, 8, false, std::vector<std::uint8_t>(4, 219)}), 6},
  };
  return cases;
}

// What gavtool made of an image followed by zeros through a pipe.
struct TrailedRun {
  int exit_code = -1;
  long long zeros_written = 0;  // before gavtool stopped reading, at most 1 GiB
};

TrailedRun ImportTrailedByZeros(const std::vector<std::uint8_t>& image, const fs::path& picture) {
  int input[2];
  if (pipe(input) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], STDIN_FILENO);
    close(input[0]);
    close(input[1]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    execl(kGavtool.c_str(), kGavtool.c_str(), "import", "--area", "all", "--dither", "none",
          "--fill", "-", picture.c_str(), nullptr);
    _exit(127);
  }
  close(input[0]);
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  TrailedRun run;
  bool taken = write(input[1], image.data(), image.size()) == static_cast<ssize_t>(image.size());
  const std::vector<std::uint8_t> zeros(1 << 20, 0);
  while (taken && run.zeros_written < (1LL << 30)) {
    const ssize_t done = write(input[1], zeros.data(), zeros.size());
    if (done > 0) run.zeros_written += done;
    taken = done == static_cast<ssize_t>(zeros.size());
  }
  close(input[1]);
  sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  waitpid(child, &status, 0);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

class ImportTrailed : public ::testing::TestWithParam<TrailedCase> {};

// gavtool imports the image, and the zeros it took are no more than its
// reading block and the pipe hold.
TEST_P(ImportTrailed, StopsReadingWhereTheImageEnds) {
  const TrailedCase& row = GetParam();
  const TempFolder folder{std::string("gavtool-trailed-") + row.name};
  const TrailedRun run = ImportTrailedByZeros(row.image, folder / "out.pic");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_LT(run.zeros_written, 4LL << 20);
  EXPECT_EQ(ReadBytes(folder / "out.pic"),
            std::vector<std::uint8_t>(kPictureBytes, static_cast<std::uint8_t>(row.grade * 0x11)));
}

INSTANTIATE_TEST_SUITE_P(Import, ImportTrailed, ::testing::ValuesIn(TrailedCases()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A JPEG cut inside its scan, then endless zeros: no marker ever ends the
// scan, so the reading stops where the 64 x 48 frame's scan could be no
// longer (its 48 blocks at 1 KiB each, and 64 KiB beside them), and the
// cut image is refused.
TEST(ImportTrailedScan, EndlessScanStopsAtItsLongest) {
  const TempFolder folder{"gavtool-endless-scan"};
  const std::vector<std::uint8_t> jpeg = GreyJpeg(std::vector<std::uint8_t>(64 * 48, 100), 64, 100);
  const std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.end() - 4);  // EOI and the scan's end
  const TrailedRun run = ImportTrailedByZeros(cut, folder / "out.pic");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_LT(run.zeros_written, 4LL << 20);
  EXPECT_FALSE(fs::exists(folder / "out.pic"));
}

}  // namespace
}  // namespace gav::testing
