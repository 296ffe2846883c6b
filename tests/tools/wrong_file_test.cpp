// The tools refuse a file that is plainly not what the command takes: an
// image handed to preview as a printer stream or to thumbnail as a picture,
// and a picture that import would write under an image's name. Each refusal
// is one line and leaves no output file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

struct ImageStart {
  const char* name;
  std::vector<std::uint8_t> start;
  const char* what;
};

// The first bytes each kind's files have, as their formats define them.
const std::vector<ImageStart> kImageStarts = {
    {"Png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "a PNG image"},
    {"Jpeg", {0xFF, 0xD8, 0xFF, 0xE1}, "a JPEG image"},
    {"Gif", {'G', 'I', 'F', '8', '9', 'a'}, "a GIF image"},
    {"Bmp", {'B', 'M', 0x36, 0x80}, "a BMP image"},
    {"TiffLittleEndian", {'I', 'I', 0x2A, 0x00}, "a TIFF image"},
    {"TiffBigEndian", {'M', 'M', 0x00, 0x2A}, "a TIFF image"},
    {"WebP", {'R', 'I', 'F', 'F', 0x10, 0, 0, 0, 'W', 'E', 'B', 'P'}, "a WebP image"},
    {"Pdf", {'%', 'P', 'D', 'F', '-', '1', '.', '4'}, "a PDF document"},
};

// An image's start and then enough bytes to be a whole picture.
std::vector<std::uint8_t> PictureSized(const std::vector<std::uint8_t>& start) {
  std::vector<std::uint8_t> bytes = start;
  bytes.resize(40000, 0x1B);  // ESC: a printer would take it for commands
  return bytes;
}

TEST(WrongFile, PreviewRefusesAnImageForAPrinterStream) {
  const TempFolder folder{"gavtool-preview-image"};
  for (const ImageStart& image : kImageStarts) {
    SCOPED_TRACE(image.name);
    const std::filesystem::path input = folder / "photo";
    WriteBytes(input, PictureSized(image.start));
    const ToolRun run = RunTool({"preview", input.string(), (folder / "x.png").string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "gavtool: preview: " + input.string() + ": " + image.what +
                           ", not a printer stream: preview reads what gavtool print writes\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "x-1.png"));
    std::filesystem::remove(input);
  }
}

TEST(WrongFile, PreviewRefusesAnImageOnStandardInput) {
  const TempFolder folder{"gavtool-preview-image-stdin"};
  const ToolRun run =
      RunTool({"preview", "-", (folder / "x.png").string()}, PictureSized(kImageStarts[0].start));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "gavtool: preview: standard input: a PNG image, not a printer stream: preview reads "
            "what gavtool print writes\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
}

TEST(WrongFile, ThumbnailRefusesAnImageNamedLikeAPicture) {
  const TempFolder folder{"gavtool-thumbnail-image"};
  for (const ImageStart& image : kImageStarts) {
    SCOPED_TRACE(image.name);
    const std::filesystem::path input = folder / "x.pic";
    WriteBytes(input, PictureSized(image.start));
    const ToolRun run = RunTool({"thumbnail", input.string(), (folder / "t.png").string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "gavtool: thumbnail: " + input.string() + ": " + image.what +
                           ", not a .PIC picture: gavtool import converts it\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "t.png"));
  }
}

// A well-formed picture (every nibble's fourth bit clear) is never taken for
// an image: "%PDF" is grades 2 5 5 0 4 4 4 6, and only "%PDF-" is a PDF.
TEST(WrongFile, PictureThatBeginsLikeAPdfIsStillAPicture) {
  const TempFolder folder{"gavtool-thumbnail-pdf-grades"};
  const std::filesystem::path input = folder / "grades.pic";
  std::vector<std::uint8_t> picture(kPictureBytes, 0x77);
  std::copy_n("%PDF", 4, picture.begin());
  WriteBytes(input, picture);
  const ToolRun run = RunTool({"thumbnail", input.string(), (folder / "t.png").string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "t.png"));
}

TEST(WrongFile, ImportRefusesAnImagesNameForThePicture) {
  const TempFolder folder{"gavtool-import-image-name"};
  const std::filesystem::path input = folder / "in.pgm";
  std::vector<std::uint8_t> pgm = Text("P5 2 2 255\n");
  pgm.insert(pgm.end(), {0x00, 0xFF, 0x80, 0x40});
  WriteBytes(input, pgm);
  const struct {
    const char* name;
    const char* output;
    int exit_code;
  } rows[] = {
      {"Jpeg", "out.jpg", 2},
      {"JpegUpperCase", "OUT.JPEG", 2},
      {"Png", "out.png", 2},
      {"Tiff", "out.tif", 2},
      {"WebP", "out.webp", 2},
      {"Pgm", "out.pgm", 2},
      {"Picture", "out.PIC", 0},
      {"PictureLowerCase", "out.pic", 0},
      {"NoExtension", "out", 0},
      {"OtherExtension", "out.dat", 0},
      {"ImageWordInAFolder", "png.d/out.pic", 0},
  };
  std::filesystem::create_directory(folder / "png.d");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::filesystem::path output = folder / row.output;
    const ToolRun run = RunTool({"import", input.string(), output.string()});
    EXPECT_EQ(run.exit_code, row.exit_code) << run.err;
    EXPECT_EQ(std::filesystem::exists(output), row.exit_code == 0);
    if (row.exit_code == 0) continue;
    EXPECT_EQ(run.err, "gavtool: import: " + output.string() +
                           ": the name says an image, but a .PIC picture is written: name it "
                           "OUT.PIC (see gavtool import --help)\n");
  }
}

}  // namespace
}  // namespace gav::testing
