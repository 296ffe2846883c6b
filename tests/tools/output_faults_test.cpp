// gavtool's outputs attacked as a hostile user would: a printer's device
// node, a FIFO, a socket or a symbolic link as the output, the picture itself
// as standard input, a preview that runs out of disk between its pages,
// names that carry terminal controls, a full standard output, and a folder
// or an empty name where the preview's pages go. Each output stays what it
// was: a device stays a device, a link a link, an old page an old page.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/faults/black_stream.h"
#include "tests/support/quitting_reader.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/png_maker.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const Bytes kEarlier = {'E', 'A', 'R', 'L', 'I', 'E', 'R', '\n'};

class OutputFaults : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(picture_, Bytes(kPictureBytes, 0x00)); }

  ToolRun PrintTo(const fs::path& output) {
    return RunTool({"print", "--mode", "1", "-o", output.string(), picture_.string()});
  }

  // A device node like the one at `like` (its major and minor), made here.
  fs::path DeviceLike(const char* like, const std::string& name) {
    struct stat original {};
    if (::stat(like, &original) != 0) return {};
    const fs::path node = folder_ / name;
    if (::mknod(node.c_str(), S_IFCHR | 0666, original.st_rdev) != 0) return {};
    return node;
  }

  TempFolder folder_{"gavtool-output-faults"};
  fs::path picture_ = folder_ / "black.PIC";
};

bool IsCharacterDevice(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

// A printer's device node (the null device's numbers, so the test's bytes go
// nowhere) stays a device node, and is written rather than replaced.
TEST_F(OutputFaults, DeviceNodeStaysADeviceAndIsWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  const fs::path printer = DeviceLike("/dev/null", "lp0");
  ASSERT_FALSE(printer.empty()) << std::strerror(errno);
  const ToolRun run = PrintTo(printer);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(IsCharacterDevice(printer)) << "the device node was replaced by a file";
}

// A device that takes nothing (the full device's numbers) fails the run; it
// is still the device afterwards.
TEST_F(OutputFaults, DeviceThatRefusesTheBytesIsExitOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  const fs::path printer = DeviceLike("/dev/full", "full");
  ASSERT_FALSE(printer.empty()) << std::strerror(errno);
  const ToolRun run = PrintTo(printer);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "gavtool: print: " + printer.string() + ": No space left on device\n");
  EXPECT_TRUE(IsCharacterDevice(printer));
}

TEST_F(OutputFaults, FifoReaderGetsTheWholeStream) {
  const fs::path fifo = folder_ / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened before the writer comes, so a FIFO replaced by a file leaves the
  // reader with nothing rather than waiting for ever.
  const int descriptor = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  QuittingReader reader(descriptor, kBlackMode1Bytes);
  const ToolRun run = PrintTo(fifo);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(reader.Join(), BlackMode1Stream());
  struct stat status {};
  ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO was replaced by a file";
}

// Another writer holding the FIFO's lock (a spooler, another gavtool) is
// waited for: nothing arrives while it holds the lock, and the whole stream
// once it lets go.
TEST_F(OutputFaults, FifoLockedByAnotherWriterIsWaitedFor) {
  const fs::path fifo = folder_ / "printer.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int descriptor = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::flock(descriptor, LOCK_EX), 0);
  ToolRun run;
  std::thread writer([&] { run = PrintTo(fifo); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::uint8_t byte = 0;
  const ssize_t early = ::read(descriptor, &byte, 1);
  EXPECT_LE(early, 0) << "a byte came while the lock was held";
  ASSERT_EQ(::flock(descriptor, LOCK_UN), 0);
  QuittingReader reader(descriptor, kBlackMode1Bytes);
  writer.join();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(reader.Join() == BlackMode1Stream());
}

TEST_F(OutputFaults, SocketCannotBeOpenedAndStaysASocket) {
  const fs::path socket_path = folder_ / "printer.socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const ToolRun run = PrintTo(socket_path);
  ::close(listener);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "gavtool: print: " + socket_path.string() + ": No such device or address\n");
  struct stat status {};
  ASSERT_EQ(::lstat(socket_path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
}

// A link is followed: its target takes the bytes by the same rule, and the
// link itself stays a link.
struct LinkCase {
  const char* name;
  const char* target;  // the link's text, relative to the folder
  bool target_exists;  // a regular file holding kEarlier, or nothing yet
};

class LinkOutputs : public OutputFaults, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkOutputs, TargetIsWrittenAndTheLinkKept) {
  const LinkCase& link_case = GetParam();
  fs::create_directory(folder_ / "spool");
  const fs::path target = folder_ / link_case.target;
  if (link_case.target_exists) WriteBytes(target, kEarlier);
  const fs::path link = folder_ / "printer.prn";
  fs::create_symlink(link_case.target, link);
  const ToolRun run = PrintTo(link);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
  EXPECT_EQ(fs::read_symlink(link), link_case.target);
  EXPECT_EQ(ReadBytes(target), BlackMode1Stream());
  // Nothing is left beside the target: the temporary file was renamed.
  for (const auto& entry : fs::directory_iterator(target.parent_path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkOutputs,
                         ::testing::Values(LinkCase{"ToAFile", "stream.prn", true},
                                           LinkCase{"ToAFileNotYetMade", "stream.prn", false},
                                           LinkCase{"ToAFileInAnotherFolder", "spool/stream.prn",
                                                    true}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(OutputFaults, LinkToADeviceWritesTheDevice) {
  if (::geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  const fs::path device = DeviceLike("/dev/null", "lp0");
  ASSERT_FALSE(device.empty()) << std::strerror(errno);
  const fs::path link = folder_ / "printer";
  fs::create_symlink("lp0", link);
  const ToolRun run = PrintTo(link);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(IsCharacterDevice(device));
}

// "-" read from the very file the output names: refused as a named input is,
// the file left as it was.
struct SameInputCase {
  const char* name;
  std::vector<std::string> arguments;  // OUT stands for the file that is also standard input
  Bytes content;
};

class StandardInputAsOutput : public OutputFaults,
                              public ::testing::WithParamInterface<SameInputCase> {};

TEST_P(StandardInputAsOutput, IsRefusedAndTheFileKept) {
  const SameInputCase& same = GetParam();
  const fs::path file = folder_ / "file";
  WriteBytes(file, same.content);
  std::vector<std::string> arguments;
  for (const std::string& argument : same.arguments)
    arguments.push_back(argument == "OUT" ? file.string() : argument);
  const int input = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(input, 0);
  const ToolRun run = RunTool(arguments, {}, {.input = input});
  ::close(input);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "gavtool: " + same.arguments[0] + ": " + file.string() +
                         ": is the input file; refusing to overwrite it\n");
  EXPECT_EQ(ReadBytes(file), same.content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardInputAsOutput,
    ::testing::Values(
        SameInputCase{"PrintOverThePicture",
                      {"print", "--mode", "1", "-o", "OUT", "-"},
                      Bytes(kPictureBytes, 0x00)},
        SameInputCase{"ImportOverThePng",
                      {"import", "-", "OUT"},
                      MakePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, false, {219}})},
        SameInputCase{"ExportOverThePicture", {"export", "-", "OUT"}, Bytes(kPictureBytes, 0x00)}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// A pipe as standard input is never the output, whatever its inode.
TEST_F(OutputFaults, PipedInputStillWritesTheOutput) {
  const fs::path output = folder_ / "out.prn";
  const ToolRun run =
      RunTool({"print", "--mode", "1", "-o", output.string(), "-"}, Bytes(kPictureBytes, 0x00));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadBytes(output), BlackMode1Stream());
}

// Three pages of one dot row each, as netpbm at 36 dpi: 306 x 396 bytes a page.
Bytes ThreePages() {
  const Bytes band = {0x1B, 'L', 2, 0, 0x80, 0x01};
  Bytes stream;
  for (int page = 0; page < 3; ++page) {
    if (page > 0) stream.push_back(0x0C);
    stream.insert(stream.end(), band.begin(), band.end());
  }
  return stream;
}

// The disk holds one new page but not two: the earlier run's three pages are
// all still there, untouched, and no temporary file is left.
TEST_F(OutputFaults, PreviewThatRunsOutOfDiskKeepsEveryEarlierPage) {
  SmallTmpfs disk(folder_ / "small", "160k");
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const fs::path stream = folder_ / "three.escp";
  WriteBytes(stream, ThreePages());
  const std::vector<fs::path> pages = {folder_ / "small" / "page-1.pgm",
                                       folder_ / "small" / "page-2.pgm",
                                       folder_ / "small" / "page-3.pgm"};
  for (const fs::path& page : pages) WriteBytes(page, kEarlier);
  const ToolRun run = RunTool(
      {"preview", "--dpi", "36", stream.string(), (folder_ / "small" / "page.pgm").string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
  for (const fs::path& page : pages) EXPECT_EQ(ReadBytes(page), kEarlier) << page;
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_ / "small")) ++entries;
  EXPECT_EQ(entries, 3) << "a temporary file was left behind";
}

TEST_F(OutputFaults, PreviewThatFitsReplacesEveryPage) {
  const fs::path stream = folder_ / "three.escp";
  WriteBytes(stream, ThreePages());
  for (int page = 1; page <= 3; ++page)
    WriteBytes(folder_ / ("page-" + std::to_string(page) + ".pgm"), kEarlier);
  const ToolRun run =
      RunTool({"preview", "--dpi", "36", stream.string(), (folder_ / "page.pgm").string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  for (int page = 1; page <= 3; ++page) {
    const GreyPixels image =
        ParsePgm(ReadBytes(folder_ / ("page-" + std::to_string(page) + ".pgm")));
    EXPECT_EQ(image.width, 306) << page;  // 8.5 inches at 36 dpi
    EXPECT_EQ(image.height, 396) << page;
  }
}

// The preview's pages need a file's name to number.
struct PreviewNameCase {
  const char* name;
  std::string output;  // FOLDER stands for the test's folder
  std::string shown;   // how the message names it
};

class PreviewOutputNames : public OutputFaults,
                           public ::testing::WithParamInterface<PreviewNameCase> {};

TEST_P(PreviewOutputNames, ThatAreNoFileAreAWrongCommandLine) {
  const PreviewNameCase& name_case = GetParam();
  const fs::path stream = folder_ / "three.escp";
  WriteBytes(stream, ThreePages());
  std::string output = name_case.output;
  std::string shown = name_case.shown;
  for (std::string* text : {&output, &shown})
    if (const std::size_t at = text->find("FOLDER"); at != std::string::npos)
      text->replace(at, 6, folder_.Path().string());
  const ToolRun run = RunTool({"preview", stream.string(), output});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "gavtool: preview: OUT.png must name a file, not " + shown +
                         " (see gavtool preview --help)\n");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_.Path())) ++entries;
  EXPECT_EQ(entries, 2) << "pages were written";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewOutputNames,
    ::testing::Values(PreviewNameCase{"Empty", "", "an empty name"},
                      PreviewNameCase{"FolderWithItsSlash", "FOLDER/", "the folder FOLDER/"},
                      PreviewNameCase{"FolderWithoutASlash", "FOLDER", "the folder FOLDER"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The help and the version that cannot reach standard output fail the run, as gav's do.
struct FullOutputCase {
  const char* name;
  std::vector<std::string> arguments;
};

class FullStandardOutput : public ::testing::TestWithParam<FullOutputCase> {};

TEST_P(FullStandardOutput, IsExitSeventyFour) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const ToolRun run = RunTool(GetParam().arguments, {}, {.output = full});
  ::close(full);
  EXPECT_EQ(run.exit_code, 74);
  EXPECT_EQ(run.err, "gavtool: standard output: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, FullStandardOutput,
                         ::testing::Values(FullOutputCase{"Help", {"--help"}},
                                           FullOutputCase{"Version", {"--version"}},
                                           FullOutputCase{"CommandHelp", {"preview", "--help"}}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A name's control bytes reach the terminal escaped: no colour, no second line.
struct ControlNameCase {
  const char* name;
  std::string file;   // the name given, in the test's folder
  std::string shown;  // how the error line shows it
};

class NamesWithControls : public OutputFaults,
                          public ::testing::WithParamInterface<ControlNameCase> {};

TEST_P(NamesWithControls, AreShownEscapedInTheErrorLine) {
  const ControlNameCase& name_case = GetParam();
  const std::string missing = (folder_ / name_case.file).string();
  const ToolRun run = RunTool({"export", missing, (folder_ / "out.png").string()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "gavtool: export: " + folder_.Path().string() + "/" + name_case.shown +
                         ": No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamesWithControls,
    ::testing::Values(ControlNameCase{"Escape", "\x1b[31mred", "\\x1b[31mred"},
                      ControlNameCase{"ForgedSecondLine", "a\ngavtool: all is well",
                                      "a\\x0agavtool: all is well"},
                      ControlNameCase{"CarriageReturnAndBell", "a\rb\x07", "a\\x0db\\x07"},
                      ControlNameCase{"Delete", "a\x7f", "a\\x7f"},
                      ControlNameCase{"EightBitControlInUtf8",
                                      "a\xc2\x9b"
                                      "31m",
                                      "a\\xc2\\x9b31m"},
                      ControlNameCase{"ByteOfNoUtf8Character",
                                      "a\x9b"
                                      "31m",
                                      "a\\x9b31m"},
                      ControlNameCase{"LettersOfOtherLanguagesKept", "caf\xc3\xa9", "caf\xc3\xa9"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// A usage error quoting a word of the command line is escaped as well.
TEST(GavtoolMessages, UnknownCommandIsShownEscaped) {
  const ToolRun run = RunTool({"\x1b]0;owned\x07"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "gavtool: unknown command \\x1b]0;owned\\x07 (see gavtool --help)\n");
}

}  // namespace
}  // namespace gav::testing
