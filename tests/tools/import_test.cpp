// gavtool import, run as the user runs it: every input format, the scaling,
// the grades, the dither, odd sizes and broken files.
//
// Grey of RGB is Rec. 601 luma, 0.299 R + 0.587 G + 0.114 B; the grade is the
// nearest of 0 36 73 109 146 182 219 255. Worked by hand:
//   pure red 76.2 -> 2.09 -> 2      pure green 149.7 -> 4.11 -> 4
//   pure blue 29.1 -> 0.80 -> 1     grey 100 -> 2.75 -> 3
//   grey 219 -> 6                   16-bit 6000h = grey 95.6 -> 2.63 -> 3
//   16-bit C000h = grey 191.3 -> 5.25 -> 5
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/picture.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/png_maker.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

Picture AsPicture(const std::vector<std::uint8_t>& bytes) {
  Picture picture{};
  if (bytes.size() == kPictureBytes) std::copy(bytes.begin(), bytes.end(), picture.begin());
  return picture;
}

// Imports the bytes through a file; the picture is empty when the import failed.
struct Imported {
  ToolRun run;
  Picture picture{};
  bool written = false;
};

Imported Import(const std::vector<std::uint8_t>& image,
                const std::vector<std::string>& options = {}, const std::string& name = "image") {
  const TempFolder folder{"gavtool-import"};
  WriteBytes(folder / name, image);
  std::vector<std::string> arguments{"import", "--area", "all", "--dither", "none"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back((folder / name).string());
  arguments.push_back((folder / "out.pic").string());
  Imported result;
  result.run = RunTool(arguments);
  result.written = std::filesystem::exists(folder / "out.pic");
  if (result.written) result.picture = AsPicture(ReadBytes(folder / "out.pic"));
  return result;
}

bool AllGrade(const Picture& picture, int grade) {
  for (int row = 0; row < kPictureRows; ++row)
    for (int column = 0; column < kPictureColumns; ++column)
      if (Nibble(picture, column, row) != grade) return false;
  return true;
}

struct FormatCase {
  const char* name;
  std::vector<std::uint8_t> file;
  int grade;  // every pixel's grade: the inputs are one colour
};

std::vector<std::uint8_t> Concat(const std::string& header, std::vector<std::uint8_t> data) {
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

const std::vector<FormatCase>& FormatCases() {
  static const std::vector<FormatCase> cases = {
      {"PlainPbmZeroIsWhite", Text("P1\n# a comment\n1 1\n0\n"), 7},
      {"RawPbmOneBitIsBlack", Concat("P4 3 1\n", {0xE0}), 0},
      {"PlainPgm", Text("P2 1 1 255\n100\n"), 3},
      {"PlainPgmSmallMaxval", Text("P2 2 1 7\n6 6\n"), 6},
      {"RawPgm", Concat("P5 2 2 255\n", {219, 219, 219, 219}), 6},
      {"RawPgmSixteenBit", Concat("P5 1 1 65535\n", {0x60, 0x00}), 3},
      {"PlainPpmPureRed", Text("P3 1 1 255 255 0 0"), 2},
      {"RawPpmPureGreen", Concat("P6 1 1 255\n", {0, 255, 0}), 4},
      {"PamRgbAlphaOpaquePureBlue",
       Concat("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
              {0, 0, 255, 255}),
       1},
      // Black at alpha 128 over white: 255 - 128 = 127 -> 3.49 -> 3.
      {"PamGreyAlphaHalfOverWhite",
       Concat("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n",
              {0, 128}),
       3},
      {"PngGrey", MakePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, false, {219}}), 6},
      {"PngGreyOneBit", MakePng({8, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0xFF}}), 7},
      {"PngGreySixteenBit", MakePng({1, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0xC0, 0x00}}), 5},
      {"PngGreyAlphaTransparentShowsTheBackground",
       MakePng({1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {0, 0}}), 7},
      {"PngGreyAlphaHalfOverWhite", MakePng({1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {0, 128}}),
       3},
      {"PngRgbPureRed", MakePng({1, 1, PNG_COLOR_TYPE_RGB, 8, false, {255, 0, 0}}), 2},
      {"PngRgbaOpaquePureGreen", MakePng({1, 1, PNG_COLOR_TYPE_RGBA, 8, false, {0, 255, 0, 255}}),
       4},
      {"PngPalettePureBlue",
       MakePng({2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {1, 1}, {{9, 9, 9}, {0, 0, 255}}}), 1},
      {"PngInterlacedRgb",
       MakePng({3, 3, PNG_COLOR_TYPE_RGB, 8, true, {0, 255, 0, 0, 255, 0, 0, 255, 0}}), 4},
  };
  return cases;
}

class ImportFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ImportFormats, UniformImageGivesOneGrade) {
  const Imported imported = Import(GetParam().file, {"--fill"});
  ASSERT_EQ(imported.run.exit_code, 0) << imported.run.err;
  EXPECT_TRUE(AllGrade(imported.picture, GetParam().grade));
}

INSTANTIATE_TEST_SUITE_P(Import, ImportFormats, ::testing::ValuesIn(FormatCases()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ImportScaling, OnePixelFillsThePicture) {
  const Imported imported = Import(Text("P2 1 1 255 219"), {"--fill"});
  ASSERT_EQ(imported.run.exit_code, 0) << imported.run.err;
  EXPECT_TRUE(AllGrade(imported.picture, 6));
}

// Two pixels, black and white, enlarged bilinearly to 256 columns: the centre
// of column c samples x = (c + 0.5) / 128 - 0.5, so columns 0 to 63 stay
// black, 192 to 255 white, column 127 gets 126.5 (grade 3), 128 gets 128.5 (4).
TEST(ImportScaling, EnlargingInterpolates) {
  const Imported imported = Import(Concat("P5 2 1 255\n", {0, 255}), {"--fill"});
  ASSERT_EQ(imported.run.exit_code, 0) << imported.run.err;
  for (int row : {0, 100, 255}) {
    EXPECT_EQ(Nibble(imported.picture, 0, row), 0);
    EXPECT_EQ(Nibble(imported.picture, 63, row), 0);
    EXPECT_EQ(Nibble(imported.picture, 127, row), 3);
    EXPECT_EQ(Nibble(imported.picture, 128, row), 4);
    EXPECT_EQ(Nibble(imported.picture, 192, row), 7);
    EXPECT_EQ(Nibble(imported.picture, 255, row), 7);
  }
}

// 512 x 512 in 2 x 2 blocks of three black and one white pixel: each picture
// pixel averages 63.75, grade 1.75 -> 2. Picking any one source pixel would
// give 0 or 7.
TEST(ImportScaling, ShrinkingAveragesTheArea) {
  std::vector<std::uint8_t> data(512 * 512, 0);
  for (int y = 0; y < 512; y += 2)
    for (int x = 0; x < 512; x += 2) data[static_cast<std::size_t>(y) * 512 + x] = 255;
  const Imported imported = Import(Concat("P5 512 512 255\n", data), {"--fill"});
  ASSERT_EQ(imported.run.exit_code, 0) << imported.run.err;
  EXPECT_TRUE(AllGrade(imported.picture, 2));
}

// The shown area is columns 0..239 and rows 0..231; outside it is background.
TEST(ImportArea, ShownAreaLeavesTheRestToTheBackground) {
  const Imported imported =
      Import(Text("P2 1 1 255 255"), {"--area", "shown", "--background", "2", "--fill"});
  ASSERT_EQ(imported.run.exit_code, 0) << imported.run.err;
  EXPECT_EQ(Nibble(imported.picture, 239, 231), 7);
  EXPECT_EQ(Nibble(imported.picture, 240, 0), 2);
  EXPECT_EQ(Nibble(imported.picture, 0, 232), 2);
}

// A square image on the monitor, where a pixel is 58/45 as wide as high:
// 256 rows high and 256 x 45 / 58 = 198.6 -> 199 columns wide, from column
// (256 - 199) / 2 = 28 to 226. The shape is kept by default; --keep-aspect
// still says so, --fill stretches.
TEST(ImportArea, KeptAspectCentresTheImage) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--background", "0"},
        std::vector<std::string>{"--keep-aspect", "--background", "0"}}) {
    const Imported imported = Import(Text("P2 1 1 255 255"), options);
    ASSERT_EQ(imported.run.exit_code, 0) << imported.run.err;
    EXPECT_EQ(Nibble(imported.picture, 27, 128), 0);
    EXPECT_EQ(Nibble(imported.picture, 28, 128), 7);
    EXPECT_EQ(Nibble(imported.picture, 226, 0), 7);
    EXPECT_EQ(Nibble(imported.picture, 227, 255), 0);
  }
  const Imported filled = Import(Text("P2 1 1 255 0"), {"--fill"});
  ASSERT_EQ(filled.run.exit_code, 0) << filled.run.err;
  EXPECT_TRUE(AllGrade(filled.picture, 0));
}

// Black, 256 wide and 128 high (2:1, wider than the 1.29:1 the picture
// shows): kept, it is 256 x 128 x 58/45 = 165 rows, from row 45 to 209; by
// default the rest is white, grade 7.
TEST(ImportArea, DefaultBackgroundIsWhite) {
  const Imported imported =
      Import(Concat("P5 256 128 255\n", std::vector<std::uint8_t>(256 * 128, 0)));
  ASSERT_EQ(imported.run.exit_code, 0) << imported.run.err;
  EXPECT_EQ(Nibble(imported.picture, 100, 44), 7);
  EXPECT_EQ(Nibble(imported.picture, 100, 45), 0);
  EXPECT_EQ(Nibble(imported.picture, 100, 209), 0);
  EXPECT_EQ(Nibble(imported.picture, 100, 210), 7);
  EXPECT_EQ(Nibble(imported.picture, 0, 0), 7);
}

TEST(ImportArea, FillAndKeepAspectContradict) {
  const ToolRun run = RunTool({"import", "--fill", "--keep-aspect", "a.png", "b.pic"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err,
            "gavtool: import: --fill and --keep-aspect contradict each other (see gavtool import "
            "--help)\n");
}

// Grey 18 is grade 0.494: plain mapping gives all black, error diffusion
// keeps the mean, so about half the pixels become grade 1.
TEST(ImportDither, FloydSteinbergKeepsTheMeanGrey) {
  const std::vector<std::uint8_t> image = Text("P2 1 1 255 18");
  const Imported plain = Import(image, {"--fill"});
  ASSERT_EQ(plain.run.exit_code, 0) << plain.run.err;
  EXPECT_TRUE(AllGrade(plain.picture, 0));
  const Imported dithered = Import(image, {"--dither", "floyd-steinberg", "--fill"});
  ASSERT_EQ(dithered.run.exit_code, 0) << dithered.run.err;
  long total = 0;
  for (int row = 0; row < kPictureRows; ++row)
    for (int column = 0; column < kPictureColumns; ++column) {
      const int nibble = Nibble(dithered.picture, column, row);
      ASSERT_LE(nibble, 1);
      total += nibble;
    }
  EXPECT_NEAR(static_cast<double>(total) / 65536.0, 18.0 * 7 / 255, 0.005);
  // "fs" is the short word for the same diffusion, and "none" the plain mapping.
  const Imported short_word = Import(image, {"--dither", "fs", "--fill"});
  ASSERT_EQ(short_word.run.exit_code, 0) << short_word.run.err;
  EXPECT_EQ(short_word.picture, dithered.picture);
  const Imported none = Import(image, {"--dither", "none", "--fill"});
  ASSERT_EQ(none.run.exit_code, 0) << none.run.err;
  EXPECT_EQ(none.picture, plain.picture);
}

// 16000 x 12000 pixels (192 million), streamed row by row: black left half,
// white right half.
TEST(ImportSize, HugeImageStreams) {
  std::vector<std::uint8_t> row(16000, 0);
  std::fill(row.begin() + 8000, row.end(), 255);
  const std::vector<std::uint8_t> png =
      MakePng({16000, 12000, PNG_COLOR_TYPE_GRAY, 8, false, row, {}, 1});
  const Imported imported = Import(png, {"--fill"});
  ASSERT_EQ(imported.run.exit_code, 0) << imported.run.err;
  EXPECT_EQ(Nibble(imported.picture, 127, 0), 0);
  EXPECT_EQ(Nibble(imported.picture, 128, 255), 7);
}

struct BrokenCase {
  const char* name;
  std::vector<std::uint8_t> file;
  const char* problem;  // part of the one-line message
};

std::vector<std::uint8_t> TruncatedPng() {
  std::vector<std::uint8_t> png =
      MakePng({64, 64, PNG_COLOR_TYPE_RGB, 8, false, std::vector<std::uint8_t>(64 * 3, 77)});
  png.resize(png.size() / 2);
  return png;
}

std::vector<std::uint8_t> DamagedPng() {
  std::vector<std::uint8_t> samples(64 * 3);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> png = MakePng({64, 64, PNG_COLOR_TYPE_RGB, 8, false, samples});
  for (std::size_t i = 60; i < png.size() - 20; i += 3) png[i] ^= 0x5A;
  return png;
}

// A signature and a sound IHDR for 2000000 x 1, and nothing after it.
std::vector<std::uint8_t> WidePngHeader() {
  std::vector<std::uint8_t> png = MakePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0}});
  png.resize(33);
  png[16] = 0x00;
  png[17] = 0x1E;
  png[18] = 0x84;
  png[19] = 0x80;
  const std::uint32_t crc = Crc32(&png[12], 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

const std::vector<BrokenCase>& BrokenCases() {
  static const std::vector<BrokenCase> cases = {
      {"EmptyFile", {}, "empty"},
      {"NotAnImage", Text("hello, world\n"),
       "not an image in a format gavtool reads: PNG, JPEG, GIF, BMP, TIFF, WebP and netpbm"},
      {"TruncatedPng", TruncatedPng(), "PNG"},
      {"DamagedPngData", DamagedPng(), "PNG"},
      {"PngWiderThanAllowed", WidePngHeader(), "IHDR"},
      // 2^28 pixels, the most any image has: nothing is held before the rows come.
      {"PgmHugeHeaderNoData", Text("P5 16384 16384 255\n"), "truncated in row 1 of 16384"},
      {"PgmShortByOneByte", Concat("P5 2 2 255\n", {1, 2, 3}), "truncated in row 2 of 2"},
      {"PgmSampleAboveMaxval", Text("P2 1 1 7 8"), "larger than the maxval"},
      {"PgmMaxvalZero", Text("P2 1 1 0 0"), "maxval 0"},
      {"PgmZeroWidth", Text("P5 0 1 255\n"), "empty"},
      {"PgmSideTooLong", Text("P5 1000001 1 255\n"), "larger than"},
      {"PamUnknownDepth", Text("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 5\nMAXVAL 255\nENDHDR\n\1\1\1\1\1"),
       "depth 5"},
  };
  return cases;
}

class ImportBroken : public ::testing::TestWithParam<BrokenCase> {};

// A clear one-line error naming the file, exit 1, and no output file.
TEST_P(ImportBroken, FailsCleanlyWithoutOutput) {
  const Imported imported = Import(GetParam().file, {}, "broken.img");
  EXPECT_EQ(imported.run.exit_code, 1);
  EXPECT_FALSE(imported.written);
  EXPECT_NE(imported.run.err.find("broken.img: "), std::string::npos) << imported.run.err;
  EXPECT_NE(imported.run.err.find(GetParam().problem), std::string::npos) << imported.run.err;
  EXPECT_EQ(std::count(imported.run.err.begin(), imported.run.err.end(), '\n'), 1)
      << imported.run.err;
  EXPECT_EQ(imported.run.err.find("Runtime"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Import, ImportBroken, ::testing::ValuesIn(BrokenCases()),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A failed import leaves an existing output file as it was and no temporary file beside it.
TEST(ImportBrokenFile, ExistingOutputUntouched) {
  const TempFolder folder{"gavtool-untouched"};
  WriteBytes(folder / "bad.png", TruncatedPng());
  WriteBytes(folder / "old.pic", std::vector<std::uint8_t>(kPictureBytes, 0x35));
  const ToolRun run =
      RunTool({"import", (folder / "bad.png").string(), (folder / "old.pic").string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(ReadBytes(folder / "old.pic"), std::vector<std::uint8_t>(kPictureBytes, 0x35));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    ++entries;
  EXPECT_EQ(entries, 2);
}

}  // namespace
}  // namespace gav::testing
