/*
 * Runs DOS-style open, read and close on real files, folders, FIFOs, devices, pipes and terminals,
 * and compares the handles, byte counts and DOS error codes that come back. The fixture makes a
 * fresh folder the current directory, so the relative paths in the tests resolve there. A table
 * drives the plain opens, and single tests cover permissions, slow or missing writers and handle
 * reuse. The current directory and standard input belong to the whole process, so whatever
 * replaces either has to restore it. The last table checks the errno mapping alone, without
 * touching a file.
 */
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "picture/load_picture.h"
#include "runtime/program_end.h"
#include "tests/fakes/fakes.h"
#include "tests/support/temp_folder.h"

namespace gav {
namespace {

namespace fs = std::filesystem;

// A fresh directory that is the current one for the test's length.
class InScratchDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(scratch_.Path());
  }
  // Leaves the folder before the member `scratch_` is destroyed. One test takes the permissions
  // from locked.pic, so they are given back here even if that test failed; where the file does not
  // exist, the error is ignored.
  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::permissions(scratch_ / "locked.pic", fs::perms::owner_all, ignored);
  }
  static void MakeFile(const fs::path& path, std::size_t size, std::uint8_t fill = 0x35) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const std::vector<char> bytes(size, static_cast<char>(fill));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path previous_;
  testing::TempFolder scratch_{"gav-files"};
};

struct OpenCase {
  const char* name;
  std::vector<const char*> files;        // made with 32768 bytes each
  std::vector<const char*> directories;  // made empty
  const char* dos_path;
  int error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in OpenCase's namespace; a
// failing row is then printed by name instead of as raw bytes.
void PrintTo(const OpenCase& row, std::ostream* out) {
  *out << row.name;
}

class OpenAs : public InScratchDirectory, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenAs, DosWouldAnswer) {
  const OpenCase& c = GetParam();
  for (const char* file : c.files) MakeFile(file, 32768);
  for (const char* directory : c.directories) fs::create_directories(directory);
  PosixFileSystem files;
  const OpenResult opened = files.Open(c.dos_path);
  EXPECT_EQ(opened.error, c.error);
  if (c.error == 0) {
    // DOS keeps handles 0 to 4 for its standard devices, so a file's handle starts at 5.
    EXPECT_GE(opened.handle, 5);
    std::vector<std::uint8_t> buffer(32768);
    EXPECT_EQ(files.Read(opened.handle, buffer).count, 32768u);
    EXPECT_EQ(buffer[32767], 0x35);
    EXPECT_EQ(files.Close(opened.handle), 0);
  }
}

// A missing last name is 2, a missing or unusable folder before it is 3, and a folder given as the
// picture is 5. A drive prefix follows the same split: "C:A.PIC" has no separator and fails as a
// name with 2, while "C:\A.PIC" fails with 3 at its folder part.
const OpenCase kOpenCases[] = {
    {"ExactName", {"A.PIC"}, {}, "A.PIC", 0},
    {"NameDiffersOnlyInCase", {"Scene.pic"}, {}, "SCENE.PIC", 0},
    {"DirectoryDiffersOnlyInCase", {"Pics/sub/a.pic"}, {}, "PICS\\SUB\\A.PIC", 0},
    {"BackslashSeparatesDirectories", {"sub/x.pic"}, {}, "sub\\x.pic", 0},
    {"ExactNameWinsOverCaseMatch", {"a.pic", "A.PIC"}, {}, "A.PIC", 0},
    {"MissingFileIs2", {"A.PIC"}, {}, "B.PIC", 2},
    {"MissingDirectoryIs3", {"A.PIC"}, {}, "NODIR\\A.PIC", 3},
    {"FileUsedAsDirectoryIs3", {"A.PIC"}, {}, "A.PIC\\B.PIC", 3},
    {"DrivePrefixWithPathIs3", {"A.PIC"}, {}, "C:\\A.PIC", 3},
    {"DrivePrefixAloneIs2", {"A.PIC"}, {}, "C:A.PIC", 2},
    {"DirectoryAsPictureIs5", {}, {"PICS"}, "PICS", 5},
    {"TrailingSeparatorIs5", {}, {"PICS"}, "pics\\", 5},
};

INSTANTIATE_TEST_SUITE_P(Cases, OpenAs, ::testing::ValuesIn(kOpenCases),
                         [](const auto& row) { return std::string(row.param.name); });

using PosixFiles = InScratchDirectory;

TEST_F(PosixFiles, ReadOnlyFileLoads) {
  MakeFile("RO.PIC", 32768, 0x77);
  // No write permission remains, so an open that also asked for write access would be refused to
  // an ordinary user.
  fs::permissions("RO.PIC", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  PosixFileSystem files;
  auto pic = std::make_unique<Picture>();
  LoadPicture("RO.PIC", *pic, files, testing::QuietConsole());
  EXPECT_EQ((*pic)[0], 0x77);
}

TEST_F(PosixFiles, ZeroByteInThePathFindsNothing) {
  MakeFile("A.PIC", 32768);
  PosixFileSystem files;
  using namespace std::string_view_literals;
  // The sv suffix keeps all 11 characters. As a plain C string the path would end at the zero
  // byte, name the existing A.PIC and open it.
  EXPECT_EQ(files.Open("A.PIC\0B.PIC"sv).error, 2);
}

TEST_F(PosixFiles, UnreadableFileIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  MakeFile("locked.pic", 32768);
  fs::permissions("locked.pic", fs::perms::none);
  PosixFileSystem files;
  EXPECT_EQ(files.Open("LOCKED.PIC").error, 5);
}

TEST_F(PosixFiles, DirectoryStopsTheLoadWithCode5AtTheOpen) {
  fs::create_directories("PICS");
  PosixFileSystem files;
  auto pic = std::make_unique<Picture>();
  try {
    LoadPicture("PICS", *pic, files, testing::QuietConsole());
    FAIL();
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, 5);
    // Code 5 could also come from reading a directory; the location shows that the load stopped at
    // the open.
    EXPECT_EQ(error.location.offset, check::kPictureOpen.offset);
  }
}

// A FIFO's reader waits for the writer, however late it comes.
TEST_F(PosixFiles, FifoWaitsForALateWriter) {
  ASSERT_EQ(::mkfifo("PIPE.PIC", 0600), 0);
  PosixFileSystem files;
  // No writer has the FIFO yet, and this thread starts one only afterwards, so Open must return
  // without waiting; the wait belongs to Read.
  const OpenResult opened = files.Open("PIPE.PIC");
  ASSERT_EQ(opened.error, 0);
  std::thread writer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int write_end = ::open("PIPE.PIC", O_WRONLY | O_CLOEXEC);
    std::vector<std::uint8_t> piece(4096, 0x44);
    // Eight pieces of 4096 fill the 32768-byte request exactly; the ninth is more than is asked
    // for.
    for (int i = 0; i < 9; ++i) {
      if (::write(write_end, piece.data(), piece.size()) < 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(write_end);
  });
  std::vector<std::uint8_t> buffer(32768);
  const ReadResult read = files.Read(opened.handle, buffer);
  writer.join();
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(read.count, 32768u);
  EXPECT_EQ(buffer[32767], 0x44);
}

// A writer that closes early leaves a short read, which the load reports as 100.
TEST_F(PosixFiles, FifoWriterLeavingEarlyGivesAShortRead) {
  ASSERT_EQ(::mkfifo("PIPE.PIC", 0600), 0);
  PosixFileSystem files;
  const OpenResult opened = files.Open("PIPE.PIC");
  ASSERT_EQ(opened.error, 0);
  std::thread writer([] {
    const int write_end = ::open("PIPE.PIC", O_WRONLY | O_CLOEXEC);
    const std::vector<std::uint8_t> piece(1000, 0x12);
    if (::write(write_end, piece.data(), piece.size()) < 0) return;
    ::close(write_end);
  });
  std::vector<std::uint8_t> buffer(32768);
  const ReadResult read = files.Read(opened.handle, buffer);
  writer.join();
  // The end of the data is no error: the caller learns of it from the count alone.
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(read.count, 1000u);
}

// A break request ends the wait for a writer that never comes.
TEST_F(PosixFiles, BreakEndsTheWaitForAFifoWriter) {
  ASSERT_EQ(::mkfifo("PIPE.PIC", 0600), 0);
  PosixFileSystem files;
  const auto start = std::chrono::steady_clock::now();
  // The check first answers true 200 ms after `start`, so Read has to keep asking while it waits.
  files.SetBreakCheck([start] {
    return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(200);
  });
  const OpenResult opened = files.Open("PIPE.PIC");
  ASSERT_EQ(opened.error, 0);
  std::vector<std::uint8_t> buffer(32768);
  const ReadResult read = files.Read(opened.handle, buffer);
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(read.count, 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(PosixFiles, EndlessDeviceGivesTheWholeCount) {
  PosixFileSystem files;
  const OpenResult opened = files.Open("/dev/zero");
  ASSERT_EQ(opened.error, 0);
  // Filled with 0xFF, so a zero at the end proves that Read wrote the last byte.
  std::vector<std::uint8_t> buffer(32768, 0xFF);
  EXPECT_EQ(files.Read(opened.handle, buffer).count, 32768u);
  EXPECT_EQ(buffer[32767], 0);
}

// A pipe on standard input delivers in pieces; the one request waits for all.
TEST_F(PosixFiles, StandardInputPipeDeliversTheWholePicture) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // A second descriptor for the real standard input, kept so that it can be put back after dup2
  // has replaced it.
  const int saved = ::dup(STDIN_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(::dup2(ends[0], STDIN_FILENO), STDIN_FILENO);
  ::close(ends[0]);
  std::thread writer([write_end = ends[1]] {
    std::vector<std::uint8_t> piece(1000);
    for (int i = 0; i < 40; ++i) {
      std::fill(piece.begin(), piece.end(), static_cast<std::uint8_t>(i));
      if (::write(write_end, piece.data(), piece.size()) < 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(write_end);
  });
  PosixFileSystem files;
  const OpenResult opened = files.Open("");
  std::vector<std::uint8_t> buffer(32768);
  const ReadResult read = files.Read(opened.handle, buffer);
  // The read end has to stay open until the writer is done: it sends 40000 bytes, 7232 more than
  // are read, and a write to a pipe with no reader would raise SIGPIPE.
  writer.join();
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  EXPECT_EQ(opened.handle, 0);
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(read.count, 32768u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[32767], 32);  // byte 32767 is in the 33rd piece
}

// From a terminal one request gives one typed line, as the console device did.
TEST_F(PosixFiles, TerminalOnStandardInputGivesOneLine) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  const int saved = ::dup(STDIN_FILENO);
  ASSERT_EQ(::dup2(terminal, STDIN_FILENO), STDIN_FILENO);
  // The terminal is in its default line mode, where a read ends at the newline; "more" is typed
  // ahead but belongs to the next line.
  const std::string typed = "SCENE.PIC\nmore";
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  PosixFileSystem files;
  std::vector<std::uint8_t> buffer(32768);
  const ReadResult read = files.Read(kStandardInputHandle, buffer);
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  ::close(terminal);
  ::close(master);
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(read.count)),
            "SCENE.PIC\n");
}

TEST_F(PosixFiles, HandlesAreReusedAndStaleOnesRefused) {
  MakeFile("A.PIC", 10);
  MakeFile("B.PIC", 10);
  PosixFileSystem files;
  const OpenResult first = files.Open("A.PIC");
  const OpenResult second = files.Open("B.PIC");
  EXPECT_EQ(first.handle, 5);
  EXPECT_EQ(second.handle, 6);
  EXPECT_EQ(files.Close(first.handle), 0);
  std::vector<std::uint8_t> buffer(4);
  EXPECT_EQ(files.Read(first.handle, buffer).error, 6);
  EXPECT_EQ(files.Close(first.handle), 6);
  // Handle 6 is still in use, so the freed 5 is given out again, now for another file.
  EXPECT_EQ(files.Open("B.PIC").handle, 5);
  EXPECT_EQ(files.Read(3, buffer).error, 6);
}

TEST_F(PosixFiles, ClosingAStandardHandleKeepsItOpen) {
  PosixFileSystem files;
  EXPECT_EQ(files.Close(kStandardInputHandle), 0);
  // fcntl gives -1 for a closed descriptor, so this shows that Close reported success without
  // closing the real one.
  EXPECT_NE(::fcntl(STDIN_FILENO, F_GETFD), -1);
}

struct ErrnoCase {
  const char* name;
  int error_number;
  FileStep step;
  int code;
};

TEST(DosErrorFromErrno, MapsEachLinuxErrorOntoItsDosCode) {
  // The step decides where one errno has two meanings: ENOENT is 2 for a file and 3 for a folder,
  // and EIO is 161 when reading but 162 when closing. EPROTO stands for an errno with no code of
  // its own, which becomes 162.
  const ErrnoCase cases[] = {
      {"MissingFile", ENOENT, FileStep::kOpenFile, 2},
      {"MissingDirectory", ENOENT, FileStep::kOpenDirectory, 3},
      {"NotADirectory", ENOTDIR, FileStep::kOpenFile, 3},
      {"NameTooLong", ENAMETOOLONG, FileStep::kOpenFile, 3},
      {"TooManyOpenInProcess", EMFILE, FileStep::kOpenFile, 4},
      {"TooManyOpenInSystem", ENFILE, FileStep::kOpenFile, 4},
      {"PermissionBits", EACCES, FileStep::kOpenFile, 5},
      {"NotPermitted", EPERM, FileStep::kOpenFile, 5},
      {"IsADirectory", EISDIR, FileStep::kRead, 5},
      {"BadDescriptor", EBADF, FileStep::kClose, 6},
      {"NoDeviceBehindNode", ENXIO, FileStep::kOpenFile, 152},
      {"NoMedium", ENOMEDIUM, FileStep::kRead, 152},
      {"IoErrorReadingIsReadFault", EIO, FileStep::kRead, 161},
      {"IoErrorClosingIsGeneralFailure", EIO, FileStep::kClose, 162},
      {"UnlistedErrorIsGeneralFailure", EPROTO, FileStep::kRead, 162},
  };
  for (const ErrnoCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DosErrorFromErrno(c.error_number, c.step), c.code);
  }
}

}  // namespace
}  // namespace gav
