/*
 * Checks where a driver file is looked for and which copy is opened. DriverFolders turns the
 * setting and the executable's path into an ordered list of folders, tested as plain text without
 * touching the disk. DriverFileSearch then opens a bare name in the current directory first and
 * after that in those folders. The lookup tests run it over real files in a temporary folder and
 * tell the copies apart by a one-byte mark. They change the current directory of the whole
 * process, so the fixture has to put it back.
 */
#include "wiring/linux/driver_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "tests/support/temp_folder.h"

namespace gav {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

struct FolderCase {
  const char* name;
  // No value means the setting is absent and the default folders apply; an empty string is a
  // setting that names no folder. The two must not be merged.
  std::optional<std::string> driver_path;
  const char* executable;
  std::vector<std::string> folders;
};

// Paths are compared as text, so ".." stays unresolved: "/usr/bin/gav" gives
// "/usr/bin/../share/gav" and then "/usr/bin". Splitting ":/a::/b:" at the colons drops the empty
// pieces and leaves "/a" and "/b".
const FolderCase kFolderCases[] = {
    {"UnsetIsTheInstalledFolderThenTheExecutables",
     std::nullopt,
     "/usr/bin/gav",
     {"/usr/bin/../share/gav", "/usr/bin"}},
    {"UnsetAtTheTopOfTheTree", std::nullopt, "/gav", {"/../share/gav", "/"}},
    {"UnsetWithoutAKnownExecutableSearchesNothing", std::nullopt, "", {}},
    {"SetAndEmptyIsTheCurrentDirectoryOnly", "", "/usr/bin/gav", {}},
    {"ColonsSeparateTheFoldersInOrder",
     "/a:relative/b:/c/",
     "/usr/bin/gav",
     {"/a", "relative/b", "/c/"}},
    {"EmptyEntriesNameNoFolder", ":/a::/b:", "/usr/bin/gav", {"/a", "/b"}},
};

class DriverFolderCases : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DriverFolderCases, GiveTheFoldersInOrder) {
  const FolderCase& c = GetParam();
  EXPECT_EQ(DriverFolders(c.driver_path, c.executable), c.folders);
}

INSTANTIATE_TEST_SUITE_P(Settings, DriverFolderCases, ::testing::ValuesIn(kFolderCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(ExecutablePath, NamesThisTestProgram) {
  const std::string path = ExecutablePath();
  EXPECT_EQ(fs::path(path).filename(), "driver_search_test");
  // Compares the files themselves, not their paths, so a different spelling of the same path still
  // passes.
  EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));
}

// Each folder may hold a HERC.BGI whose one byte tells which copy was opened.
class DriverLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.Path().empty());
    for (const char* folder : {"here", "first", "second", "locked"}) {
      fs::create_directory(root_ / folder);
    }
    // getcwd returns its own buffer on success and null on failure. The old directory must be
    // known before the chdir below, for TearDown to return to it.
    ASSERT_EQ(::getcwd(previous_.data(), previous_.size()), previous_.data());
    ASSERT_EQ(::chdir((root_ / "here").c_str()), 0);
  }
  // Runs before root_ is destroyed, so the process has left the temporary folder by then, and
  // "locked" has its permissions back and can be emptied.
  void TearDown() override {
    ASSERT_EQ(::chdir(previous_.data()), 0);
    ::chmod((root_ / "locked").c_str(), 0755);
  }

  void PutDriver(const std::string& folder, char mark) {
    // The stream is a temporary, closed at the end of the statement, so the mark is on disk before
    // any lookup.
    std::ofstream(root_ / folder / "HERC.BGI") << mark;
  }

  // The mark of the copy opened, or the DOS error of the failed open.
  std::string Opened(const std::vector<std::string>& folders, std::string_view name = "HERC.BGI") {
    DriverFileSearch search(files_, folders);
    const OpenResult opened = search.Open(name);
    if (opened.error != 0) return "error " + std::to_string(opened.error);
    std::array<std::uint8_t, 1> mark{};
    const ReadResult read = search.Read(opened.handle, mark);
    search.Close(opened.handle);
    return read.count == 1 ? std::string(1, static_cast<char>(mark[0])) : "empty";
  }

  // "locked" comes first on purpose: the search has to get past it, empty or unreadable, to reach
  // the other two.
  std::vector<std::string> All() { return {root_ / "locked", root_ / "first", root_ / "second"}; }

  TempFolder root_{"gav-driver-search"};
  PosixFileSystem files_;
  std::array<char, 4096> previous_{};
};

TEST_F(DriverLookup, TheCurrentDirectoryWins) {
  PutDriver("here", 'h');
  PutDriver("first", '1');
  EXPECT_EQ(Opened(All()), "h");
}

TEST_F(DriverLookup, TheFirstFolderHoldingItServes) {
  PutDriver("first", '1');
  PutDriver("second", '2');
  EXPECT_EQ(Opened(All()), "1");
  fs::remove(root_ / "first/HERC.BGI");
  EXPECT_EQ(Opened(All()), "2");
}

TEST_F(DriverLookup, AFolderThatCannotBeReadIsSkipped) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  PutDriver("locked", 'L');
  PutDriver("second", '2');
  // Done after the driver is put in, since nothing can be written there afterwards. Were the
  // folder not skipped, the failed open would end the search before "second".
  ASSERT_EQ(::chmod((root_ / "locked").c_str(), 0), 0);
  EXPECT_EQ(Opened(All()), "2");
}

TEST_F(DriverLookup, AMissingFolderIsSkipped) {
  PutDriver("second", '2');
  EXPECT_EQ(Opened({root_ / "absent", root_ / "second"}), "2");
}

TEST_F(DriverLookup, FoundNowhereIsTheCurrentDirectorysNoSuchFile) {
  EXPECT_EQ(Opened(All()), "error 2");
  PutDriver("first", '1');
  // A copy now exists in "first", but with an empty folder list it must not be found.
  EXPECT_EQ(Opened({}), "error 2");
}

TEST_F(DriverLookup, APathWithAFolderIsNotSearchedFor) {
  PutDriver("first", '1');
  // A name with a folder in it gives the path error 3, not the 2 of a bare name found nowhere. The
  // backslash has to count as a separator just as the slash does.
  EXPECT_EQ(Opened(All(), "sub/HERC.BGI"), "error 3");
  EXPECT_EQ(Opened(All(), "sub\\HERC.BGI"), "error 3");
}

}  // namespace
}  // namespace gav
