// gavtool's batches as a user runs them: many inputs and folders with
// --output-dir, each output the one a single call writes, failures one line
// each in the inputs' order, clashing outputs refused before any work, and
// the progress line and summary on a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/png_maker.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

// The files every case starts from: pictures in a folder and a subfolder, a
// picture of the same stem elsewhere, a file too short to be a picture, an
// image and a note that no command reads.
void MakeTree(const TempFolder& folder) {
  fs::create_directories(folder / "pics/sub");
  fs::create_directories(folder / "other");
  fs::create_directories(folder / "images");
  WriteBytes(folder / "pics/a.pic", BytesOf(ScatteredPicture(1)));
  WriteBytes(folder / "pics/B.PIC", BytesOf(ScatteredPicture(2)));
  WriteBytes(folder / "pics/notes.txt", Text("not a picture\n"));
  WriteBytes(folder / "pics/sub/c.Pic", BytesOf(ScatteredPicture(3)));
  WriteBytes(folder / "other/a.pic", BytesOf(ScatteredPicture(4)));
  WriteBytes(folder / "short.pic", Text("short"));
  WriteBytes(folder / "images/grey.png",
             MakePng({2, 2, PNG_COLOR_TYPE_GRAY, 8, false, {0, 255, 255, 0}}));
  WriteBytes(folder / "images/notes.txt", Text("not an image\n"));
}

// "{T}" in a word or a message is the case's folder.
std::string Placed(std::string text, const TempFolder& folder) {
  for (std::size_t at = text.find("{T}"); at != std::string::npos; at = text.find("{T}"))
    text.replace(at, 3, folder.Path().string());
  return text;
}

// An output and the single call that writes the same bytes.
struct Written {
  std::string output;               // under the case's folder
  std::vector<std::string> single;  // gavtool's arguments, writing to {T}/expected
};

struct BatchCase {
  const char* name;
  std::vector<std::string> arguments;
  int exit_code;
  std::vector<Written> written;
  std::string messages;  // standard error, exactly
  std::vector<std::string> not_written = {};
};

const BatchCase kBatchCases[] = {
    {"SeveralInputs",
     {"export", "-d", "{T}/out", "{T}/pics/a.pic", "{T}/pics/B.PIC"},
     0,
     {{"out/a.png", {"export", "{T}/pics/a.pic", "{T}/expected"}},
      {"out/B.png", {"export", "{T}/pics/B.PIC", "{T}/expected"}}},
     ""},
    {"FolderIsItsPictures",
     {"export", "--output-dir", "{T}/out", "{T}/pics"},
     0,
     {{"out/a.png", {"export", "{T}/pics/a.pic", "{T}/expected"}},
      {"out/B.png", {"export", "{T}/pics/B.PIC", "{T}/expected"}}},
     "",
     {"out/c.png", "out/notes.png"}},
    {"RecursiveTakesSubfolders",
     {"export", "-d", "{T}/out", "--recursive", "--format", "pgm", "{T}/pics"},
     0,
     {{"out/a.pgm", {"export", "--format", "pgm", "{T}/pics/a.pic", "{T}/expected"}},
      {"out/c.pgm", {"export", "--format", "pgm", "{T}/pics/sub/c.Pic", "{T}/expected"}}},
     ""},
    {"FailingInputAmongGoodOnes",
     {"export", "-d", "{T}/out", "{T}/pics/a.pic", "{T}/short.pic", "{T}/missing.pic",
      "{T}/pics/B.PIC"},
     1,
     {{"out/a.png", {"export", "{T}/pics/a.pic", "{T}/expected"}},
      {"out/B.png", {"export", "{T}/pics/B.PIC", "{T}/expected"}}},
     "gavtool: export: {T}/short.pic: not a picture: 5 bytes, a .PIC file holds 32768\n"
     "gavtool: export: {T}/missing.pic: No such file or directory\n",
     {"out/short.png", "out/missing.png"}},
    {"TwoInputsOneStemWriteNothing",
     {"export", "-d", "{T}/out", "{T}/pics/B.PIC", "{T}/pics/a.pic", "{T}/other/a.pic"},
     2,
     {},
     "gavtool: export: {T}/pics/a.pic and {T}/other/a.pic would both write {T}/out/a.png "
     "(see gavtool export --help)\n",
     {"out/B.png", "out"}},
    {"OutputOverAnInputWritesNothing",
     {"thumbnail", "-d", "{T}/pics", "{T}/other/a.pic", "{T}/pics/a.pic", "{T}/pics/a.png"},
     2,
     {},
     "gavtool: thumbnail: {T}/pics/a.png, the output of {T}/other/a.pic, is the input "
     "{T}/pics/a.png (see gavtool thumbnail --help)\n",
     {}},
    {"ThumbnailsOfAFolder",
     {"thumbnail", "-s", "64", "-d", "{T}/out", "{T}/pics"},
     0,
     {{"out/a.png", {"thumbnail", "-s", "64", "{T}/pics/a.pic", "{T}/expected"}},
      {"out/B.png", {"thumbnail", "-s", "64", "{T}/pics/B.PIC", "{T}/expected"}}},
     ""},
    {"ImportOfAFolderTakesItsImages",
     {"import", "--dither", "none", "-d", "{T}/out", "{T}/images"},
     0,
     {{"out/grey.PIC", {"import", "--dither", "none", "{T}/images/grey.png", "{T}/expected"}}},
     "",
     {"out/notes.PIC"}},
    {"StandardInputIsNoBatchInput",
     {"export", "-d", "{T}/out", "-"},
     2,
     {},
     "gavtool: export: standard input cannot be one of a batch's inputs "
     "(see gavtool export --help)\n",
     {"out"}},
    {"JobsWithoutOutputFolder",
     {"export", "-j", "2", "{T}/pics/a.pic", "{T}/out.png"},
     2,
     {},
     "gavtool: export: --jobs goes with --output-dir (see gavtool export --help)\n",
     {"out.png"}},
};

class Batch : public ::testing::TestWithParam<BatchCase> {};

TEST_P(Batch, WritesWhatSingleCallsWriteAndSaysWhatFailed) {
  const BatchCase& batch = GetParam();
  TempFolder folder("gav-batch");
  MakeTree(folder);
  // The input the output-over-input case names: a picture under a .png name.
  WriteBytes(folder / "pics/a.png", BytesOf(ScatteredPicture(5)));
  const std::vector<std::uint8_t> before = ReadBytes(folder / "pics/a.png");
  std::vector<std::string> arguments;
  for (const std::string& word : batch.arguments) arguments.push_back(Placed(word, folder));
  const ToolRun run = RunTool(arguments);
  EXPECT_EQ(run.exit_code, batch.exit_code) << run.err;
  EXPECT_EQ(run.err, Placed(batch.messages, folder));
  for (const Written& written : batch.written) {
    std::vector<std::string> single;
    for (const std::string& word : written.single) single.push_back(Placed(word, folder));
    ASSERT_EQ(RunTool(single).exit_code, 0) << written.output;
    EXPECT_EQ(ReadBytes(folder / written.output), ReadBytes(folder / "expected")) << written.output;
  }
  for (const std::string& name : batch.not_written) EXPECT_FALSE(fs::exists(folder / name)) << name;
  EXPECT_EQ(ReadBytes(folder / "pics/a.png"), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, Batch, ::testing::ValuesIn(kBatchCases),
                         [](const auto& named) { return std::string(named.param.name); });

// Many inputs, a few failing among them: one worker and four give the same
// files and the same lines, in the inputs' order, and every file the
// permissions of the umask (0644 under 022), which the workers share.
TEST(BatchWorkers, OneAndFourGiveTheSameFilesAndMessages) {
  const mode_t saved_mask = umask(022);
  TempFolder folder("gav-batch-workers");
  std::vector<std::string> inputs;
  std::string expected_messages;
  for (int index = 0; index < 40; ++index) {
    // Named number first: GCC 12's Release build misreads `"p" + string`.
    const std::string name = (folder / (std::to_string(index) + "p.pic")).string();
    if (index % 9 == 4) {
      WriteBytes(name, Text("cut"));
      expected_messages +=
          "gavtool: export: " + name + ": not a picture: 3 bytes, a .PIC file holds 32768\n";
    } else {
      WriteBytes(name, BytesOf(ScatteredPicture(static_cast<std::uint8_t>(index))));
    }
    inputs.push_back(name);
  }
  std::vector<ToolRun> runs;
  for (const char* workers : {"1", "4"}) {
    std::vector<std::string> arguments{"export",
                                       "--view",
                                       "full",
                                       "-j",
                                       workers,
                                       "-d",
                                       (folder / ("out" + std::string(workers))).string()};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    runs.push_back(RunTool(arguments));
    EXPECT_EQ(runs.back().exit_code, 1);
    EXPECT_EQ(runs.back().err, expected_messages) << workers;
  }
  for (int index = 0; index < 40; ++index) {
    const std::string name = std::to_string(index) + "p.png";
    EXPECT_EQ(fs::exists(folder / "out1" / name), index % 9 != 4) << name;
    if (index % 9 != 4) {
      EXPECT_EQ(ReadBytes(folder / "out1" / name), ReadBytes(folder / "out4" / name)) << name;
      for (const char* out : {"out1", "out4"}) {
        struct stat status {};
        ASSERT_EQ(stat((folder / out / name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0644u) << out << "/" << name;
      }
    }
  }
  umask(saved_mask);
}

TEST(BatchSummary, VerboseAddsTheSummaryOffATerminal) {
  TempFolder folder("gav-batch-summary");
  MakeTree(folder);
  const std::string pics = (folder / "pics").string();
  const ToolRun run = RunTool({"export", "--verbose", "-d", (folder / "out").string(), pics,
                               (folder / "short.pic").string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(std::regex_match(
      run.err,
      std::regex("gavtool: export: .*short.pic: not a picture: 5 bytes, a .PIC file "
                 "holds 32768\ngavtool: export: 3 pictures, 1 failed, [0-9]+\\.[0-9] s\n")))
      << run.err;
}

// A batch held up by an input that is a FIFO no one writes yet: after half a
// second the terminal shows the progress line; once the FIFO gives its
// picture, the line is erased and the summary takes its place.
TEST(BatchProgress, ShowsALineOnATerminalThenTheSummary) {
  TempFolder folder("gav-batch-progress");
  MakeTree(folder);
  const std::string fifo = (folder / "slow.pic").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  PtyOptions options;
  options.argv = {kGavtool,
                  "export",
                  "-j",
                  "1",
                  "-d",
                  (folder / "out").string(),
                  (folder / "pics/a.pic").string(),
                  (folder / "pics/B.PIC").string(),
                  fifo};
  PtySession session(options);
  EXPECT_TRUE(session.WaitFor("gavtool: export: 2 of 3 pictures, ", 10s)) << session.Output();
  EXPECT_TRUE(session.WaitFor(" s left", 10s)) << session.Output();
  const int writer = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  const std::vector<std::uint8_t> picture = BytesOf(ScatteredPicture(6));
  EXPECT_EQ(write(writer, picture.data(), picture.size()), static_cast<ssize_t>(picture.size()));
  close(writer);
  const std::optional<ExitStatus> status = session.WaitExit();
  ASSERT_TRUE(status && status->Exited());
  EXPECT_EQ(status->code, 0);
  const std::string& screen = session.Output();
  const std::size_t cleared = screen.rfind("\r\x1b[K");
  ASSERT_NE(cleared, std::string::npos) << screen;
  EXPECT_TRUE(std::regex_match(screen.substr(cleared + 4),
                               std::regex("gavtool: export: 3 pictures, 0 failed, [0-9]+\\.[0-9] "
                                          "s\r?\n")))
      << screen.substr(cleared);
  EXPECT_TRUE(fs::exists(folder / "out/slow.png"));
}

}  // namespace
}  // namespace gav::testing
