// Files that fail or change under the shell: the whole program run on the
// fakes, but with the real Linux file services and directory search over a
// folder of real files, and a decorator that makes one file operation fail,
// or the picture shrink, or the listed folder vanish, at a chosen moment.
//
// Every load failure ends the program with its DOS code and the one report
// line on standard output; nothing is shown on a partly loaded picture, and
// no file the user did not name is touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/posix/posix_directory.h"
#include "platform/posix/posix_files.h"
#include "shell/gav.h"
#include "shell/globals.h"
#include "tests/fakes/fakes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

constexpr std::size_t kPictureSize = 32768;

enum class Step { kOpen, kRead, kClose };
enum class Fault { kNone, kLinuxError, kShrink };

// What goes wrong, and when: at the given step of the `load`-th opening of
// `path` (1 for the first).
struct FaultPlan {
  Fault fault = Fault::kNone;
  std::string_view path;  // a name from the table, never a string built at run time
  int load = 1;
  Step step = Step::kRead;
  int error_number = 0;  // kLinuxError: the errno the Linux call gave
  std::size_t keep = 0;  // kShrink: the bytes left when the read comes
};

// The real file services with one planned fault.
class FaultyFiles : public FileSystem {
 public:
  explicit FaultyFiles(FaultPlan plan) : plan_(std::move(plan)) {}

  OpenResult Open(std::string_view path) override {
    const bool target = path == plan_.path && ++opened_ == plan_.load;
    if (target && Planned(Step::kOpen)) {
      return {-1, DosErrorFromErrno(plan_.error_number, FileStep::kOpenFile)};
    }
    const OpenResult result = files_.Open(path);
    if (target && result.error == 0) target_handle_ = result.handle;
    return result;
  }
  ReadResult Read(int handle, std::span<std::uint8_t> buffer) override {
    if (handle == target_handle_ && plan_.step == Step::kRead) {
      if (plan_.fault == Fault::kShrink) {
        // Another program cuts the file down while it is open.
        fs::resize_file(plan_.path, plan_.keep);
      } else if (plan_.fault == Fault::kLinuxError) {
        return {0, DosErrorFromErrno(plan_.error_number, FileStep::kRead)};
      }
    }
    return files_.Read(handle, buffer);
  }
  int Close(int handle) override {
    const bool target = handle == target_handle_;
    if (target) target_handle_ = -1;
    const int error = files_.Close(handle);
    if (target && Planned(Step::kClose)) {
      return DosErrorFromErrno(plan_.error_number, FileStep::kClose);
    }
    return error;
  }

 private:
  bool Planned(Step step) const { return plan_.fault == Fault::kLinuxError && plan_.step == step; }

  PosixFileSystem files_;
  FaultPlan plan_;
  int opened_ = 0;
  int target_handle_ = -1;
};

// The real directory search; the searched folder is removed, files and all,
// right after the search has found its first entry.
class VanishingFolder : public DirectorySearch {
 public:
  explicit VanishingFolder(fs::path folder) : folder_(std::move(folder)) {}
  bool FindFirst(std::string_view pattern, std::uint8_t mask, SearchRecord& record) override {
    const bool found = search_.FindFirst(pattern, mask, record);
    fs::remove_all(folder_);
    return found;
  }
  bool FindNext(SearchRecord& record) override { return search_.FindNext(record); }

 private:
  PosixDirectorySearch search_;
  fs::path folder_;
};

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A picture whose bytes are not all alike, so a partial load would show.
Bytes StripedPicture() {
  Bytes bytes(kPictureSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i / 128) % 2 ? 0x77 : 0x00;
  return bytes;
}

// A folder with the driver file, A.PIC and B.PIC, and pics/ holding C.PIC;
// the test runs in it, as gav runs where the driver file is.
class FileFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", folder_ / "HERC.BGI");
    WriteBytes(folder_ / "A.PIC", StripedPicture());
    WriteBytes(folder_ / "B.PIC", StripedPicture());
    fs::create_directory(folder_ / "pics");
    WriteBytes(folder_ / "pics" / "C.PIC", StripedPicture());
    previous_ = fs::current_path();
    fs::current_path(folder_.Path());
  }
  void TearDown() override { fs::current_path(previous_); }

  int Run(std::string_view argument, FileSystem& files, DirectorySearch& directory) {
    Devices all = devices_.All();
    Devices devices{all.keyboard, all.console, all.display,         files,      directory,
                    all.printer,  all.speaker, all.standard_output, all.memory, files};
    auto globals = std::make_unique<Globals>();
    return RunGav(argument, *globals, devices);
  }

  TempFolder folder_{"gav-file-faults"};
  fs::path previous_;
  FakeDevices devices_;
};

struct PlannedFault {
  const char* name;
  FaultPlan plan;
  std::string keys;  // typed, then a break once they run out
  int exit_code;
  std::string report;  // standard output
  int frames;          // pages presented before the end
};

// Codes by hand: read fault is critical error 0Bh (150 + 11 = 161), general
// failure 0Ch (162); the locations are the open, read and close checks.
const PlannedFault kPlannedFaults[] = {
    {"ReadIoErrorIsReadFault161",
     {Fault::kLinuxError, "A.PIC", 1, Step::kRead, EIO},
     "",
     161,
     "Runtime error 161 at 0021:0020.\r\n",
     0},
    {"ReadOfAVanishedDeviceIsDriveNotReady152",
     {Fault::kLinuxError, "A.PIC", 1, Step::kRead, ENXIO},
     "",
     152,
     "Runtime error 152 at 0021:0020.\r\n",
     0},
    {"CloseIoErrorIsGeneralFailure162",
     {Fault::kLinuxError, "A.PIC", 1, Step::kClose, EIO},
     "",
     162,
     "Runtime error 162 at 0021:0030.\r\n",
     0},
    {"SecondPictureOpenIoErrorEndsAfterTheFirstViewing",
     {Fault::kLinuxError, "B.PIC", 1, Step::kOpen, EIO},
     "\x1b"
     "AB.PIC\r",
     162,
     "Runtime error 162 at 0021:0010.\r\n",
     1},
    {"PictureShrinkingWhileOpenIsAShortRead",
     {Fault::kShrink, "A.PIC", 1, Step::kRead, 0, 1000},
     "",
     100,
     "Runtime error 100 at 0021:0020.\r\n",
     0},
    {"PictureEmptiedWhileOpenIsAShortRead",
     {Fault::kShrink, "A.PIC", 1, Step::kRead, 0, 0},
     "",
     100,
     "Runtime error 100 at 0021:0020.\r\n",
     0},
    {"SamePictureShrinkingAtItsSecondLoad",
     {Fault::kShrink, "A.PIC", 2, Step::kRead, 0, 32767},
     "\x1b"
     "AA.PIC\r",
     100,
     "Runtime error 100 at 0021:0020.\r\n",
     1},
    {"PictureGrowingWhileOpenLoadsItsFirst32768Bytes",
     {Fault::kShrink, "A.PIC", 1, Step::kRead, 0, 40000},
     "\x1bQ",
     0,
     "",
     1},
};

TEST_F(FileFaults, PlannedFaultsEndWithTheirCodeAndReport) {
  for (const PlannedFault& c : kPlannedFaults) {
    SCOPED_TRACE(c.name);
    devices_ = {};
    WriteBytes(folder_ / "A.PIC", StripedPicture());
    const Bytes b_before = ReadBytes(folder_ / "B.PIC");
    devices_.keyboard.Type(c.keys);
    FaultyFiles files(c.plan);
    PosixDirectorySearch directory;
    EXPECT_EQ(Run("A.PIC", files, directory), c.exit_code);
    EXPECT_EQ(devices_.standard_output.text, c.report);
    EXPECT_EQ(devices_.console.transcript.find("Runtime error"), std::string::npos);
    EXPECT_EQ(static_cast<int>(devices_.display.frames.size()), c.frames);
    // The picture that was only read stays as it was.
    EXPECT_EQ(ReadBytes(folder_ / "B.PIC"), b_before);
  }
}

TEST_F(FileFaults, FolderRemovedDuringTheListingMakesTheSelectionFailWithCode3) {
  // Esc ends the viewing; D, the folder, then a name the listing had shown.
  devices_.keyboard.Type(
      "\x1b"
      "Dpics\rC.PIC\r");
  PosixFileSystem files;
  VanishingFolder directory(folder_ / "pics");
  EXPECT_EQ(Run("A.PIC", files, directory), 3);
  EXPECT_EQ(devices_.standard_output.text, "Runtime error 003 at 0021:0010.\r\n");
  EXPECT_FALSE(fs::exists(folder_ / "pics"));
  // The listing ended and the prompt came after it.
  EXPECT_NE(devices_.console.transcript.find("Select one : "), std::string::npos);
  EXPECT_EQ(devices_.display.frames.size(), 1u);
}

struct SpecialFile {
  const char* name;
  std::string path;  // empty: made by the row's setup in the folder
  int exit_code;
  std::string report;
  int frames;
};

// Real files that are no ordinary picture file.
const SpecialFile kSpecialFiles[] = {
    {"EndlessZeroDeviceLoadsABlackPicture", "/dev/zero", 0, "", 1},
    {"FullDeviceReadsAsZerosAndLoads", "/dev/full", 0, "", 1},
    {"NullDeviceIsAnEmptyFile", "/dev/null", 100, "Runtime error 100 at 0021:0020.\r\n", 0},
    {"DirectoryIsAccessDenied", "pics", 5, "Runtime error 005 at 0021:0010.\r\n", 0},
    {"RootDirectoryIsAccessDenied", "/", 5, "Runtime error 005 at 0021:0010.\r\n", 0},
};

TEST_F(FileFaults, SpecialFilesAsThePicture) {
  for (const SpecialFile& c : kSpecialFiles) {
    SCOPED_TRACE(c.name);
    devices_ = {};
    devices_.keyboard.Type("\x1bQ");
    PosixFileSystem files;
    PosixDirectorySearch directory;
    EXPECT_EQ(Run(c.path, files, directory), c.exit_code);
    EXPECT_EQ(devices_.standard_output.text, c.report);
    EXPECT_EQ(static_cast<int>(devices_.display.frames.size()), c.frames);
  }
}

struct FifoWriter {
  const char* name;
  std::size_t bytes;  // written in small pieces with pauses, then the end
  int exit_code;
  std::string report;
};

const FifoWriter kFifoWriters[] = {
    {"SlowWriterOfAWholePictureLoads", 32768, 0, ""},
    {"SlowWriterOfMoreThanAPictureLoadsItsStart", 40000, 0, ""},
    {"WriterEndingOneByteShortIsAShortRead", 32767, 100, "Runtime error 100 at 0021:0020.\r\n"},
};

TEST_F(FileFaults, PictureFromAFifoWrittenSlowly) {
  for (const FifoWriter& c : kFifoWriters) {
    SCOPED_TRACE(c.name);
    devices_ = {};
    devices_.keyboard.Type("\x1bQ");
    const fs::path fifo = folder_ / "PIPE.PIC";
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // gav closes the FIFO after the picture's bytes: more is EPIPE, not a signal.
    ::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&fifo, &c] {
      const int descriptor = ::open(fifo.c_str(), O_WRONLY);
      const Bytes piece(1000, 0x11);
      for (std::size_t sent = 0; sent < c.bytes;) {
        const std::size_t size = std::min(piece.size(), c.bytes - sent);
        const ssize_t written = ::write(descriptor, piece.data(), size);
        if (written <= 0) break;
        sent += static_cast<std::size_t>(written);
        std::this_thread::sleep_for(1ms);
      }
      ::close(descriptor);
    });
    PosixFileSystem files;
    PosixDirectorySearch directory;
    EXPECT_EQ(Run("PIPE.PIC", files, directory), c.exit_code);
    writer.join();
    EXPECT_EQ(devices_.standard_output.text, c.report);
  }
}

}  // namespace
}  // namespace gav::testing
