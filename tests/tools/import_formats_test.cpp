// gavtool import of the formats photos and pictures come in (JPEG, GIF, TIFF,
// WebP, BMP), their transparency, the formats it names but does not read,
// their broken files, and netpbm through a pipe.
//
// JPEG, GIF, TIFF and WebP files are made by ImageMagick's convert, so the
// files come from another encoder than the decoders under test; BMP files
// are written here byte by byte from the format's layout.
//
// Grades as in import_test.cpp: red 76 -> 2, green 150 -> 4, blue 29 -> 1,
// grey 100 -> 3; transparent shows the background (white, 7, by default).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/bmp_maker.h"
#include "tests/tools/tool_support.h"
#include "tools/gavtool/image_codec.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

// convert from /usr/bin when it is there, else the first on the PATH.
std::string Convert() {
  return fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
}

// Makes `name` in the folder with convert; the words go before the name.
// A name "BMP3:grey.bmp" names convert's format and the file grey.bmp.
fs::path Made(const fs::path& folder, const std::string& words, const std::string& name) {
  const std::size_t colon = name.find(':');
  const std::string format = colon == std::string::npos ? "" : name.substr(0, colon + 1);
  const fs::path file = folder / name.substr(colon == std::string::npos ? 0 : colon + 1);
  const std::string command =
      Convert() + " " + words + " '" + format + file.string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return file;
}

int GradeAt(const Picture& picture, int column, int row) {
  return Nibble(picture, column, row);
}

struct MadeCase {
  const char* name;
  std::string words;  // convert's
  std::string file;
  std::vector<std::string> options;
  int grade;  // of every pixel
};

const std::vector<MadeCase> kMade = {
    {"JpegGrey", "-size 64x48 'xc:rgb(100,100,100)' -quality 100", "grey.jpg", {"--fill"}, 3},
    {"JpegRed", "-size 64x48 xc:red -quality 100", "red.jpg", {"--fill"}, 2},
    {"JpegCmyk", "-size 64x48 xc:red -colorspace CMYK -quality 100", "cmyk.jpg", {"--fill"}, 2},
    {"JpegGreyscale", "-size 64x48 'xc:rgb(100,100,100)' -type Grayscale", "g.jpg", {"--fill"}, 3},
    {"GifRed", "-size 40x30 xc:red", "red.gif", {"--fill"}, 2},
    {"GifTransparentShowsWhite", "-size 40x30 xc:none", "clear.gif", {"--fill"}, 7},
    {"GifTransparentShowsTheBackground",
     "-size 40x30 xc:none",
     "clear.gif",
     {"--fill", "--background", "2"},
     2},
    {"TiffGreen", "-size 40x30 'xc:rgb(0,255,0)'", "green.tif", {"--fill"}, 4},
    {"TiffTransparentShowsWhite", "-size 40x30 'xc:rgba(255,0,0,0)'", "clear.tif", {"--fill"}, 7},
    // Black at alpha 128/255 over white: 127 -> 3.
    {"TiffHalfAlphaOverWhite",
     "-size 40x30 'xc:rgba(0,0,0,0.502)' -depth 8",
     "half.tif",
     {"--fill"},
     3},
    {"WebpLosslessBlue",
     "-size 40x30 xc:blue -define webp:lossless=true",
     "blue.webp",
     {"--fill"},
     1},
    {"WebpTransparentShowsWhite",
     "-size 40x30 'xc:rgba(0,0,0,0)' -define webp:lossless=true",
     "clear.webp",
     {"--fill"},
     7},
    {"BmpByAnotherEncoder", "-size 40x30 'xc:rgb(100,100,100)'", "BMP3:grey.bmp", {"--fill"}, 3},
};

class MadeImages : public ::testing::TestWithParam<MadeCase> {};

TEST_P(MadeImages, ImportToTheirGrade) {
  const MadeCase& row = GetParam();
  const TempFolder folder{std::string("gavtool-made-") + row.name};
  Made(folder.Path(), row.words, row.file);
  const std::string file = row.file.substr(row.file.find(':') + 1);
  std::vector<std::string> arguments{"import", "--area", "all", "--dither", "none"};
  arguments.insert(arguments.end(), row.options.begin(), row.options.end());
  arguments.insert(arguments.end(), {(folder / file).string(), (folder / "out.pic").string()});
  const ToolRun run = RunTool(arguments);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::uint8_t> bytes = ReadBytes(folder / "out.pic");
  ASSERT_EQ(bytes.size(), kPictureBytes);
  Picture picture{};
  std::copy(bytes.begin(), bytes.end(), picture.begin());
  for (const auto& [column, row_number] : {std::pair{0, 0}, {128, 128}, {255, 255}, {17, 200}})
    EXPECT_EQ(GradeAt(picture, column, row_number), row.grade) << column << "," << row_number;
}

INSTANTIATE_TEST_SUITE_P(Import, MadeImages, ::testing::ValuesIn(kMade),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A TIFF whose first stored row is its bottom (orientation bottom-left) is
// read in bands from its last rows. The same rows (white first) stored
// both ways, taller than one band (8000 rows of 1000, about 4 million
// pixels a band): one imports white at the top, the other as its mirror,
// black at the top, row for row.
TEST(TiffOrientation, BottomFirstTallerThanABand) {
  const TempFolder folder{"gavtool-tiff-bottom-first"};
  const std::string gradient = "-size 1000x8000 gradient:white-black -depth 8 -compress none";
  const fs::path top_first = Made(folder.Path(), gradient, "top.tif");
  const fs::path bottom_first = Made(folder.Path(), gradient + " -orient BottomLeft", "bottom.tif");
  const ToolRun top =
      RunTool({"import", "--area", "all", "--dither", "none", "--fill", top_first.string(), "-"});
  const ToolRun bottom = RunTool(
      {"import", "--area", "all", "--dither", "none", "--fill", bottom_first.string(), "-"});
  ASSERT_EQ(top.exit_code, 0) << top.err;
  ASSERT_EQ(bottom.exit_code, 0) << bottom.err;
  ASSERT_EQ(top.out.size(), kPictureBytes);
  ASSERT_EQ(bottom.out.size(), kPictureBytes);
  Picture upright{};
  Picture mirrored{};
  std::copy(top.out.begin(), top.out.end(), upright.begin());
  std::copy(bottom.out.begin(), bottom.out.end(), mirrored.begin());
  EXPECT_EQ(GradeAt(upright, 10, 0), 7);
  EXPECT_EQ(GradeAt(mirrored, 10, 0), 0);
  for (int row = 0; row < kPictureRows; ++row) {
    if (row > 0) {
      EXPECT_GE(GradeAt(mirrored, 10, row), GradeAt(mirrored, 10, row - 1)) << row;
    }
    for (int column : {0, 128, 255})
      EXPECT_EQ(GradeAt(mirrored, column, row), GradeAt(upright, column, kPictureRows - 1 - row))
          << column << "," << row;
  }
}

// ---- BMP, byte by byte ------------------------------------------------------

std::vector<std::uint8_t> Masks(std::vector<std::uint32_t> masks) {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t mask : masks) Le(bytes, mask, 4);
  return bytes;
}

// Palette entries are B G R and a spare byte.
const std::vector<std::uint8_t> kBlackRedPalette = {0, 0, 0, 0, 0, 0, 255, 0};

struct BmpCase {
  const char* name;
  std::vector<std::uint8_t> file;
  int top;     // grade of row 0 of the picture (the image's top row)
  int bottom;  // grade of row 255
};

const std::vector<BmpCase>& BmpCases() {
  static const std::vector<BmpCase> cases = {
      // 1 x 2, rows bottom first: the bottom row (stored first) red, the top blue.
      {"TwentyFourBitsBottomFirst", Bmp(1, 2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0}), 1, 2},
      {"TopFirstWhenHeightIsNegative",
       Bmp(1, -2, 24, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0}),
       2,
       1},
      {"EightBitPalette", Bmp(1, 2, 8, 0, kBlackRedPalette, {1, 0, 0, 0, 0, 0, 0, 0}, 40, 2), 0, 2},
      {"FourBitPalette", Bmp(1, 2, 4, 0, kBlackRedPalette, {0x10, 0, 0, 0, 0x00, 0, 0, 0}, 40, 2),
       0, 2},
      {"OneBitPalette", Bmp(1, 2, 1, 0, kBlackRedPalette, {0x80, 0, 0, 0, 0x00, 0, 0, 0}, 40, 2),
       0, 2},
      // 5-6-5 green 0x07E0 bottom, white 0xFFFF top.
      {"SixteenBitFields",
       Bmp(1, 2, 16, 3, Masks({0xF800, 0x07E0, 0x001F}), {0xE0, 0x07, 0, 0, 0xFF, 0xFF, 0, 0}),
       7, 4},
      {"SixteenBitsFiveFiveFive", Bmp(1, 2, 16, 0, {}, {0x1F, 0x00, 0, 0, 0x00, 0x00, 0, 0}), 0,
       1},
      // B G R A; the top pixel fully transparent, the bottom opaque green.
      {"ThirtyTwoBitsWithAlpha",
       Bmp(1, 2, 32, 6, Masks({0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
           {0, 255, 0, 255, 0, 0, 0, 0}),
       7, 4},
      {"ThirtyTwoBitsWithoutMasksIgnoreTheFourthByte",
       Bmp(1, 2, 32, 0, {}, {0, 255, 0, 0, 0, 0, 255, 0}), 2, 4},
      // RLE8, bottom row first: a run of one index-1 pixel, end of line, a
      // literal stretch of... one escape only, then end of bitmap.
      {"RunLengthEight",
       Bmp(1, 2, 8, 1, kBlackRedPalette, {1, 1, 0, 0, 1, 0, 0, 1}, 40, 2),
       0, 2},
      // RLE4: the top row is never written: it shows the background.
      {"RunLengthFourSkippedPixelsShowTheBackground",
       Bmp(2, 2, 4, 2, kBlackRedPalette, {2, 0x11, 0, 1}, 40, 2),
       7, 2},
      // The OS/2 core header: 12 bytes, 16-bit sizes, palette entries of 3 bytes.
      {"CoreHeader",
       [] {
         std::vector<std::uint8_t> bytes{'B', 'M'};
         Le(bytes, 14 + 12 + 6 + 4, 4);
         Le(bytes, 0, 4);
         Le(bytes, 14 + 12 + 6, 4);
         Le(bytes, 12, 4);
         Le(bytes, 1, 2);
         Le(bytes, 1, 2);
         Le(bytes, 1, 2);
         Le(bytes, 1, 2);
         bytes.insert(bytes.end(), {0, 0, 0, 255, 0, 0});  // black, blue
         bytes.insert(bytes.end(), {0x80, 0, 0, 0});
         return bytes;
       }(),
       1, 1},
  };
  return cases;
}

class BmpImages : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpImages, TopAndBottomRows) {
  const TempFolder folder{std::string("gavtool-bmp-") + GetParam().name};
  WriteBytes(folder / "in.bmp", GetParam().file);
  const ToolRun run = RunTool(
      {"import", "--area", "all", "--dither", "none", "--fill", (folder / "in.bmp").string(), "-"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.out.size(), kPictureBytes);
  Picture picture{};
  std::copy(run.out.begin(), run.out.end(), picture.begin());
  EXPECT_EQ(GradeAt(picture, 0, 0), GetParam().top);
  EXPECT_EQ(GradeAt(picture, 0, 255), GetParam().bottom);
}

INSTANTIATE_TEST_SUITE_P(Import, BmpImages, ::testing::ValuesIn(BmpCases()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// ---- what is not read, and broken files ------------------------------------

const std::string kReads =
    "it reads PNG, JPEG, GIF, BMP, TIFF, WebP and netpbm (PBM, PGM, PPM, PAM)\n";

// The bytes of a file convert makes, cut to `keep` bytes (or whole).
std::function<std::vector<std::uint8_t>(const fs::path&)> Converted(std::string words,
                                                                    std::string name,
                                                                    std::size_t keep = 0) {
  return [=](const fs::path& folder) {
    std::vector<std::uint8_t> bytes = ReadBytes(Made(folder, words, name));
    if (keep > 0) bytes.resize(std::min(keep, bytes.size()));
    return bytes;
  };
}

std::function<std::vector<std::uint8_t>(const fs::path&)> Bytes(std::vector<std::uint8_t> bytes) {
  return [=](const fs::path&) { return bytes; };
}

std::vector<std::uint8_t> Literal(std::string_view text) {
  return {text.begin(), text.end()};
}

struct BadCase {
  const char* name;
  std::function<std::vector<std::uint8_t>(const fs::path&)> make;
  std::string message;  // the start of the message after "gavtool: import: FILE: "
};

const std::vector<BadCase>& BadCases() {
  using namespace std::string_view_literals;
  static const std::vector<BadCase> cases = {
      {"JpegTwoThousand",
       Bytes(Literal("\0\0\0\x0CjP  \r\n\x87\n\0\0\0\x14"
                     "ftypjp2 "sv)),
       "a JPEG 2000 file, which gavtool does not read; " + kReads},
      {"Heif",
       Bytes(Literal("\0\0\0\x18"
                     "ftypheic\0\0\0\0"sv)),
       "a HEIF file, which gavtool does not read; " + kReads},
      {"Pdf", Bytes(Literal("%PDF-1.7\n")), "a PDF file, which gavtool does not read; " + kReads},
      {"Program",
       Bytes(Literal("\x7F"
                     "ELF\2\1\1\0"sv)),
       "a program (ELF), which gavtool does not read; " + kReads},
      {"JpegTruncated", Converted("-size 256x192 plasma:fractal -seed 1", "cut.jpg", 3000),
       "not a readable JPEG image: "},
      {"JpegHeaderOnly", Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16}), "not a readable JPEG image: "},
      {"GifTruncated", Converted("-size 64x48 plasma:fractal -seed 1", "cut.gif", 400),
       "not a readable GIF image: "},
      {"TiffTruncated", Converted("-size 64x48 xc:red -compress none", "cut.tif", 300),
       "not a readable TIFF image: "},
      {"WebpTruncated", Converted("-size 64x48 plasma:fractal -seed 1", "cut.webp", 200),
       "not a readable WebP image: "},
      {"WebpAnimation",
       Converted("-delay 10 -size 16x16 xc:red xc:blue -define webp:lossless=true", "two.webp"),
       "not a readable WebP image: an animation, which gavtool does not read (only still "
       "images)\n"},
      {"BmpTruncated", Bytes(Bmp(4, 4, 24, 0, {}, std::vector<std::uint8_t>(47, 9))),
       "not a readable BMP image: the file is truncated\n"},
      {"BmpHoldingAJpeg", Bytes(Bmp(1, 1, 24, 4, {}, {0, 0, 0, 0})),
       "not a readable BMP image: a BMP holding a JPEG, which gavtool does not read\n"},
      {"BmpUnknownHeader", Bytes(Bmp(1, 1, 24, 0, {}, {0, 0, 0, 0}, 20)),
       "not a readable BMP image: a header of 20 bytes is none of BMP's\n"},
      {"BmpSevenBits", Bytes(Bmp(1, 1, 7, 0, {}, {0, 0, 0, 0})),
       "not a readable BMP image: 7 bits a pixel is not one of BMP's\n"},
      {"BmpPaletteTruncated", Bytes(Bmp(1, 1, 8, 0, {}, {0, 0, 0, 0}, 40, 200)),
       "not a readable BMP image: the palette is truncated\n"},
  };
  return cases;
}

class NotRead : public ::testing::TestWithParam<BadCase> {};

// One line naming the file and the problem, exit 1, nothing written.
TEST_P(NotRead, OneLineAndNoOutput) {
  const BadCase& row = GetParam();
  const TempFolder folder{std::string("gavtool-not-read-") + row.name};
  const fs::path file = folder / "input";
  WriteBytes(file, row.make(folder.Path()));
  const ToolRun run = RunTool({"import", "--area", "all", "--dither", "none", file.string(),
                               (folder / "out.pic").string()});
  EXPECT_EQ(run.exit_code, 1);
  const std::string expected = "gavtool: import: " + file.string() + ": " + row.message;
  EXPECT_EQ(run.err.substr(0, expected.size()), expected) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(fs::exists(folder / "out.pic"));
}

INSTANTIATE_TEST_SUITE_P(Import, NotRead, ::testing::ValuesIn(BadCases()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// ---- JPEG's scaled decoding ---------------------------------------------------

class SizeSink : public tool::GreyRowSink {
 public:
  void Begin(int width, int height) override {
    begun_width = width;
    begun_height = height;
  }
  void Row(std::span<const float>) override { ++rows; }
  int begun_width = 0;
  int begun_height = 0;
  int rows = 0;
};

// The decoder shrinks by 1/8, 1/4 or 1/2 as far as the picture's 256 x 256
// allow, and no further.
TEST(JpegScaledDecoding, SmallestReductionWithTheWantedPixels) {
  const TempFolder folder{"gavtool-jpeg-scaled"};
  const struct {
    const char* size;
    int width;
    int height;
  } rows[] = {
      {"4000x3000", 500, 375},  // 1/8
      {"1600x1200", 400, 300},  // 1/4: 1/8 would be 200 x 150
      {"600x512", 300, 256},    // 1/2
      {"500x300", 500, 300},    // whole: 1/2 would be 150 rows high
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    const fs::path file = Made(folder.Path(), std::string("-size ") + row.size + " xc:gray",
                               std::string(row.size) + ".jpg");
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    SizeSink sink;
    tool::DecodeOptions options;
    options.least_width = 256;
    options.least_height = 256;
    tool::DecodeImage(std::span<const std::uint8_t>(bytes), sink, options);
    EXPECT_EQ(sink.begun_width, row.width);
    EXPECT_EQ(sink.begun_height, row.height);
    EXPECT_EQ(sink.rows, row.height);
  }
}

// A 4000 x 3000 photo, black left and white right half, imported whole.
TEST(JpegScaledDecoding, PhotoKeepsItsShapeAndHalves) {
  const TempFolder folder{"gavtool-jpeg-photo"};
  const fs::path file =
      Made(folder.Path(), "-size 2000x3000 xc:black -size 2000x3000 xc:white +append -quality 95",
           "photo.jpg");
  const ToolRun run = RunTool({"import", "--area", "all", "--dither", "none", file.string(), "-"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(run.out.size(), kPictureBytes);
  Picture picture{};
  std::copy(run.out.begin(), run.out.end(), picture.begin());
  // 4:3 in the picture's 1.289:1 on the monitor (256 x 58/45 by 256):
  // 256 x 1.2889 / 1.3333 = 247.47 -> 247 rows, from row 4 to 250; white
  // above and below.
  EXPECT_EQ(GradeAt(picture, 10, 3), 7);
  EXPECT_EQ(GradeAt(picture, 10, 4), 0);
  EXPECT_EQ(GradeAt(picture, 10, 250), 0);
  EXPECT_EQ(GradeAt(picture, 10, 251), 7);
  EXPECT_EQ(GradeAt(picture, 120, 128), 0);
  EXPECT_EQ(GradeAt(picture, 136, 128), 7);
}

// ---- netpbm through a pipe ------------------------------------------------------

// A 16000 x 16000 PGM (256 MB) piped in: gavtool's peak memory stays a
// fraction of the image, and the picture is right (black top half).
TEST(NetpbmFromAPipe, ReducedAsItArrives) {
  const TempFolder folder{"gavtool-pipe"};
  const std::string command =
      "{ printf 'P5 16000 16000 255\\n'; head -c 128000000 /dev/zero; "
      "head -c 128000000 /dev/zero | tr '\\000' '\\377'; } | '" +
      kGavtool + "' import --area all --dither none --fill - '" + (folder / "out.pic").string() +
      "'";
  // A child of its own runs the pipeline, so the peak is this run's only.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    const int status = std::system(command.c_str());
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const long peak = status == 0 ? usage.ru_maxrss : -1;
    const ssize_t written = write(report[1], &peak, sizeof peak);
    _exit(written == sizeof peak ? 0 : 1);
  }
  close(report[1]);
  long peak = -1;
  ASSERT_EQ(read(report[0], &peak, sizeof peak), static_cast<ssize_t>(sizeof peak));
  close(report[0]);
  waitpid(child, nullptr, 0);
  ASSERT_GT(peak, 0) << "the pipeline failed";
  EXPECT_LT(peak, 64 * 1024) << "kilobytes at the peak";
  const std::vector<std::uint8_t> bytes = ReadBytes(folder / "out.pic");
  ASSERT_EQ(bytes.size(), kPictureBytes);
  Picture picture{};
  std::copy(bytes.begin(), bytes.end(), picture.begin());
  EXPECT_EQ(GradeAt(picture, 5, 0), 0);
  EXPECT_EQ(GradeAt(picture, 5, 127), 0);
  EXPECT_EQ(GradeAt(picture, 5, 128), 7);
  EXPECT_EQ(GradeAt(picture, 250, 255), 7);
}

}  // namespace
}  // namespace gav::testing
