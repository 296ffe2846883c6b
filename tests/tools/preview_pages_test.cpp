// gavtool preview as a user runs it on streams that are not one printed page:
// files that are no printer stream, and streams of several pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

// Gives the count of error lines as text, to be shown when the limit on warnings is exceeded.
std::string ErrorLines(const ToolRun& run) {
  return std::to_string(std::count(run.err.begin(), run.err.end(), '\n'));
}

// ESC L, then the column count low byte first (2 + 256 * 0 = 2), then one byte for each column.
// Both data bytes have a dot set, so a page made from this band is not blank.
const std::vector<std::uint8_t> kBand = {0x1B, 'L', 2, 0, 0x80, 0x01};

// Form feeds go between pages and not after the last, so Pages(3) is 3 * 6 + 2 = 20 bytes and
// holds exactly three printed pages.
std::vector<std::uint8_t> Pages(int count) {
  std::vector<std::uint8_t> stream;
  for (int page = 0; page < count; ++page) {
    if (page > 0) stream.push_back(0x0C);
    stream.insert(stream.end(), kBand.begin(), kBand.end());
  }
  return stream;
}

// A file that is no printer stream: a handful of collapsed warnings, then
// the error as the last line; nothing written.
TEST(PreviewOfOtherFiles, NoBitImageIsAnErrorAfterTheWarnings) {
  const TempFolder folder{"gavtool-preview-other"};
  std::vector<std::uint8_t> noise;
  // The | applies last, so every byte is odd, from 1 to 251, and no form feed (0x0C) occurs. ESC
  // does: i = 183 gives 1281 % 251 = 26, and 26 | 1 is 0x1B, hence the replacement below.
  for (int i = 0; i < 200000; ++i) noise.push_back(static_cast<std::uint8_t>(i * 7 % 251 | 0x01));
  // No ESC at all, so no byte can start a bit image.
  std::replace(noise.begin(), noise.end(), std::uint8_t{0x1B}, std::uint8_t{0x1D});
  WriteBytes(folder / "noise.bin", noise);
  const std::string name = (folder / "noise.bin").string();
  const ToolRun run = RunTool({"preview", name, (folder / "p.png").string()});
  EXPECT_EQ(run.exit_code, 1);
  const std::string last_line =
      "gavtool: preview: " + name +
      ": no bit-image graphics (ESC K, L, Y, Z or *): not a printed page\n";
  // Must stop the test here: with a shorter text the subtraction below would wrap round and substr
  // would throw.
  ASSERT_GE(run.err.size(), last_line.size());
  EXPECT_EQ(run.err.substr(run.err.size() - last_line.size()), last_line);
  // The limit of 40 lines for 200000 bytes of noise, together with the "more like it)" text, shows
  // that repeated warnings are collapsed.
  EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 40) << ErrorLines(run);
  EXPECT_NE(run.err.find("more like it)"), std::string::npos) << run.err.substr(0, 400);
  EXPECT_FALSE(fs::exists(folder / "p.png"));

  // Empty input has nothing to warn about, so the error must be the whole output and not just its
  // last line.
  const ToolRun empty = RunTool({"preview", "/dev/null", (folder / "e.png").string()});
  EXPECT_EQ(empty.exit_code, 1);
  EXPECT_EQ(empty.err,
            "gavtool: preview: /dev/null: no bit-image graphics (ESC K, L, Y, Z or *): not a "
            "printed page\n");
  EXPECT_FALSE(fs::exists(folder / "e.png"));

  // --quiet drops the warnings but keeps the error. last_line fits here too, since it names the
  // input and not the output.
  const ToolRun quiet = RunTool({"preview", "--quiet", name, (folder / "q.png").string()});
  EXPECT_EQ(quiet.exit_code, 1);
  EXPECT_EQ(quiet.err, last_line);
}

TEST(PreviewPages, OnePageKeepsTheName) {
  const TempFolder folder{"gavtool-preview-one"};
  WriteBytes(folder / "one.escp", Pages(1));
  const ToolRun run = RunTool(
      {"preview", "--dpi", "36", (folder / "one.escp").string(), (folder / "page.png").string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::exists(folder / "page.png"));
  EXPECT_FALSE(fs::exists(folder / "page-1.png"));
}

TEST(PreviewPages, SeveralPagesOneFileEach) {
  const TempFolder folder{"gavtool-preview-several"};
  WriteBytes(folder / "three.escp", Pages(3));
  // The output name has no extension, so --format decides, and the page number simply goes at the
  // end of the name.
  const ToolRun run = RunTool({"preview", "--dpi", "36", "--format", "pgm",
                               (folder / "three.escp").string(), (folder / "page").string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fs::exists(folder / "page"));
  for (const char* name : {"page-1", "page-2", "page-3"}) {
    SCOPED_TRACE(name);
    const GreyPixels page = ParsePgm(ReadBytes(folder / name));
    EXPECT_EQ(page.width, 306);   // 8.5 inches at 36 dpi
    EXPECT_EQ(page.height, 396);  // 11 inches
    // A blank page would be 255 throughout; any other value shows that this page's own band was
    // drawn.
    EXPECT_NE(std::count(page.pixels.begin(), page.pixels.end(), 255),
              static_cast<long>(page.pixels.size()));
  }
  EXPECT_FALSE(fs::exists(folder / "page-4"));

  // With an extension the number goes before it, and its capitals are kept: sheet.PNG becomes
  // sheet-1.PNG.
  const ToolRun named = RunTool({"preview", "--dpi", "36", (folder / "three.escp").string(),
                                 (folder / "sheet.PNG").string()});
  EXPECT_EQ(named.exit_code, 0) << named.err;
  EXPECT_TRUE(fs::exists(folder / "sheet-1.PNG"));
  EXPECT_TRUE(fs::exists(folder / "sheet-3.PNG"));
}

TEST(PreviewPages, PageOptionChoosesOne) {
  const TempFolder folder{"gavtool-preview-page"};
  WriteBytes(folder / "two.escp", Pages(2));
  const std::string stream = (folder / "two.escp").string();
  // A page picked from several counts as a single image, so it takes the name as given, without a
  // number.
  const ToolRun second =
      RunTool({"preview", "--dpi", "36", "--page", "2", stream, (folder / "second.png").string()});
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_TRUE(fs::exists(folder / "second.png"));
  EXPECT_FALSE(fs::exists(folder / "second-2.png"));

  // Choosing a page is also what lets a stream of two pages go to standard output; the height is
  // again 11 * 36 = 396.
  const ToolRun to_output =
      RunTool({"preview", "--dpi", "36", "--page", "1", "--format", "pgm", stream, "-"});
  EXPECT_EQ(to_output.exit_code, 0) << to_output.err;
  EXPECT_EQ(ParsePgm(to_output.out).height, 396);

  // The number is within the option's range and fails only against this stream's page count, so
  // the exit code is 1, not the 2 of a wrong command line.
  const ToolRun past = RunTool({"preview", "--page", "3", stream, (folder / "x.png").string()});
  EXPECT_EQ(past.exit_code, 1);
  EXPECT_EQ(past.err,
            "gavtool: preview: " + stream + ": --page 3, but the stream prints 2 pages\n");
  EXPECT_FALSE(fs::exists(folder / "x.png"));

  const ToolRun all_to_output = RunTool({"preview", "--format", "pgm", stream, "-"});
  EXPECT_EQ(all_to_output.exit_code, 2);
  EXPECT_EQ(all_to_output.err,
            "gavtool: preview: the stream prints 2 pages and standard output takes one: choose "
            "it with --page N (see gavtool preview --help)\n");
  // The refusal must come before any image data, or a reader of the pipe would get part of an
  // answer.
  EXPECT_TRUE(all_to_output.out.empty());

  // Pages count from 1, so 0 is refused as an option value, whatever the stream holds.
  const ToolRun zero = RunTool({"preview", "--page", "0", stream, (folder / "z.png").string()});
  EXPECT_EQ(zero.exit_code, 2);
  EXPECT_NE(zero.err.find("--page must be a whole number from 1 to 50, not 0"), std::string::npos)
      << zero.err;
}

}  // namespace
}  // namespace gav::testing
