// Output names: the extension says the format, and a name that asks for a
// format gavtool does not write is refused before anything is written.
#include "tools/gavtool/output_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

// The fixed eight bytes that open a PNG file, enough to tell PNG output from the netpbm headers
// without decoding it.
const std::vector<std::uint8_t> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Takes at most count bytes; a file shorter than that gives a shorter string, so the comparison
// fails instead of reading past the end.
std::string Start(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  return std::string(bytes.begin(), bytes.begin() + std::min(count, bytes.size()));
}

struct NameCase {
  const char* name;
  std::vector<std::string> options;
  std::string output;  // in the scratch folder
  int exit_code;
  std::string written;  // the file's first bytes, or the error's text after "OUT: "
};

// Each name becomes part of a gtest name and of a scratch folder's name, so it must be unique and
// hold only letters, digits and underscores.
const std::vector<NameCase> kNames = {
    {"PngByItsName", {}, "a.png", 0, Start(kPngSignature, 8)},
    {"ExtensionInCapitals", {}, "a.PGM", 0, "P5\n256 256\n255\n"},
    {"PnmIsGrey", {}, "a.pnm", 0, "P5\n256 256\n255\n"},
    {"ViewAsBitmap", {"--view", "full", "--square-dots"}, "a.pbm", 0, "P4\n720 348\n"},
    {"NoExtensionTakesTheFormatOption", {"--format", "pgm"}, "plain", 0, "P5\n"},
    {"NoExtensionIsPng", {}, "plain", 0, Start(kPngSignature, 8)},
    {"DotInTheFolderIsNoExtension", {}, "d.jpg/plain", 0, Start(kPngSignature, 8)},
    {"JpegRefused",
     {},
     "a.jpg",
     2,
     "gavtool writes PNG (.png) and netpbm (.pgm, .pbm) images, not .jpg (see gavtool export "
     "--help)\n"},
    {"FormatAgainstTheName",
     {"--format", "pgm"},
     "a.png",
     2,
     "the name ends in .png, but --format is pgm (see gavtool export --help)\n"},
    {"UnknownFormat", {"--format", "gif"}, "plain", 2, "--format must be png, pgm or pbm"},
    {"PictureWithGreyIsNoBitmap",
     {},
     "a.pbm",
     1,
     "a PBM image holds black and white only, and this one has grey: write a .pgm or .png\n"},
};

class OutputNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(OutputNames, ExportWritesWhatTheNameSaysOrNothing) {
  const NameCase& row = GetParam();
  const TempFolder folder{std::string("gavtool-names-") + row.name};
  // Needed for d.jpg/plain, whose folder d.jpg must exist before the tool runs; for the other rows
  // the parent is the scratch folder itself.
  fs::create_directories((folder / row.output).parent_path());
  Picture picture = FilledPicture(0x70);
  // Grade 3 lies between black (0) and white (7): this dot makes sure there is a grey for the
  // a.pbm row to be refused over.
  SetGrade(picture, 0, 0, 3);
  WriteBytes(folder / "in.pic", std::vector<std::uint8_t>(picture.begin(), picture.end()));
  const std::string output = (folder / row.output).string();
  std::vector<std::string> arguments{"export"};
  arguments.insert(arguments.end(), row.options.begin(), row.options.end());
  arguments.insert(arguments.end(), {(folder / "in.pic").string(), output});
  const ToolRun run = RunTool(arguments);
  EXPECT_EQ(run.exit_code, row.exit_code) << run.err;
  if (row.exit_code == 0) {
    // Compares only as many bytes as the row lists, so the image data after the header or
    // signature goes unchecked.
    EXPECT_EQ(Start(ReadBytes(output), row.written.size()), row.written);
    return;
  }
  EXPECT_FALSE(fs::exists(output));
  // With position 0, rfind can match only at the start, so this is a starts-with test. The
  // UnknownFormat message is about the option and carries no path; the other refusals put the
  // output path first.
  const bool names_the_file = row.written.rfind("--format must", 0) != 0;
  const std::string expected =
      "gavtool: export: " + (names_the_file ? output + ": " : std::string()) + row.written;
  // A prefix comparison, because the UnknownFormat text stops before the end of its line.
  EXPECT_EQ(run.err.substr(0, expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Export, OutputNames, ::testing::ValuesIn(kNames),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(OutputNames, PreviewRefusesOtherFormatsToo) {
  const TempFolder folder{"gavtool-names-preview"};
  // ESC L with count 1 + 256 * 0 = 1 and one data byte: a valid bit image, which leaves the .jpg
  // name as the reason for refusal.
  WriteBytes(folder / "s.escp", {0x1B, 'L', 1, 0, 0x80});
  const std::string output = (folder / "page.jpg").string();
  const ToolRun run = RunTool({"preview", (folder / "s.escp").string(), output});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "gavtool: preview: " + output +
                         ": gavtool writes PNG (.png) and netpbm (.pgm, .pbm) images, not .jpg "
                         "(see gavtool preview --help)\n");
  EXPECT_FALSE(fs::exists(output));
}

TEST(OutputNames, PageNumberGoesBeforeTheExtension) {
  // The number goes before the last extension only, so p.tar.png gives p.tar-2.png, and capitals
  // stay as typed. A dot in a folder name, or one that starts the file name, begins no extension:
  // the number then goes at the end.
  const struct {
    const char* path;
    int page;
    const char* name;
  } rows[] = {
      {"p.png", 2, "p-2.png"}, {"out/p.PGM", 10, "out/p-10.PGM"},
      {"p", 1, "p-1"},         {"a.b/p", 3, "a.b/p-3"},
      {".png", 1, ".png-1"},   {"p.tar.png", 2, "p.tar-2.png"},
  };
  for (const auto& row : rows) EXPECT_EQ(tool::PageFileName(row.path, row.page), row.name);
}

}  // namespace
}  // namespace gav::testing
