// The directory search on real temporary directories.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/posix_directory.h"
#include "tests/support/temp_folder.h"

namespace gav {
namespace {

namespace fs = std::filesystem;

// A folder of named entries, and the order readdir yields them in.
class TemporaryDirectory {
 public:
  const fs::path& path() const { return folder_.Path(); }
  // The unnamed stream is destroyed at the end of the statement, so the file is closed with its
  // bytes written before the test goes on to search. The parent folder has to exist already.
  void File(const std::string& name, std::size_t size = 0) const {
    std::ofstream(folder_ / name, std::ios::binary) << std::string(size, 'x');
  }
  void Directory(const std::string& name) const { fs::create_directories(folder_ / name); }
  // The names as readdir yields them, which is the order the listing must keep.
  std::vector<std::string> ReaddirOrder(const std::vector<std::string>& wanted) const {
    std::vector<std::string> order;
    DIR* stream = ::opendir(path().c_str());
    // Takes the folder's own order without sorting; a fixed expected order would depend on the
    // file system the test happens to run on.
    while (const dirent* entry = ::readdir(stream)) {
      for (const std::string& name : wanted) {
        if (name == entry->d_name) order.push_back(name);
      }
    }
    ::closedir(stream);
    return order;
  }

 private:
  testing::TempFolder folder_{"gav-search"};
};

// Runs one whole search: FindFirst takes the pattern and mask, and FindNext continues from the
// state kept in `search` until it returns false. A search that finds nothing gives an empty list.
// The default mask has both the directory bit 0x10 and the hidden bit 0x02 set.
std::vector<std::string> Listing(DirectorySearch& search, const std::string& pattern,
                                 std::uint8_t mask = 0x3F) {
  std::vector<std::string> names;
  SearchRecord record;
  for (bool found = search.FindFirst(pattern, mask, record); found;
       found = search.FindNext(record)) {
    names.push_back(record.name);
  }
  return names;
}

TEST(MatchesDosPattern, NamesAgainstPatterns) {
  struct Case {
    const char* name;
    const char* entry;
    const char* pattern;
    bool matches;
  };
  // The base name and the extension are matched apart. In "F*X.PIC" the star takes the rest of the
  // base name and the X after it is ignored, so FACEOFF passes although it ends in F. A pattern of
  // "*" alone has no extension and so refuses face.pic, while "*.*" accepts README. Letter case is
  // ignored for ASCII letters, but 0xE9 and 0xC9 stay different.
  const Case cases[] = {
      {"UpperCaseExtension", "FACE.PIC", "*.PIC", true},
      {"LowerCaseExtension", "face.pic", "*.PIC", true},
      {"MixedCaseExtension", "Face.Pic", "*.PIC", true},
      {"SeveralDotsUseTheLast", "my.photo.pic", "*.PIC", true},
      {"LongBaseNotCut", "a_long_picture_name.pic", "*.PIC", true},
      {"HiddenName", ".x.pic", "*.PIC", true},
      {"LongerExtensionIsAnother", "face.pict", "*.PIC", false},
      {"BackupOfAPicture", "face.pic.bak", "*.PIC", false},
      {"NoExtension", "PIC", "*.PIC", false},
      {"DotEntry", ".", "*.PIC", false},
      {"DotDotEntry", "..", "*.PIC", false},
      {"QuestionMarkOneCharacter", "FACE1.PIC", "FACE?.PIC", true},
      {"QuestionMarkMatchesTheEndOfAName", "FACE.PIC", "FACE?.PIC", true},
      {"QuestionMarkNeedsNoMoreThanOne", "FACE12.PIC", "FACE?.PIC", false},
      {"StarEndsTheHalf", "FACEOFF.PIC", "F*X.PIC", true},
      {"ExactNameIgnoringCase", "house.pic", "HOUSE.PIC", true},
      {"OtherName", "house.pic", "FACE.PIC", false},
      {"StarDotStarTakesAll", "README", "*.*", true},
      {"StarWithoutDotWantsNoExtension", "face.pic", "*", false},
      {"EmptyPatternFindsNothing", "face.pic", "", false},
      {"EmptyPatternNotEvenTheDotEntry", ".", "", false},
      {"HighBytesCompareExactly", "\xe9t\xe9.pic", "\xc9T\xc9.PIC", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MatchesDosPattern(c.entry, c.pattern), c.matches);
  }
}

TEST(PosixDirectorySearch, ListsPicturesDirectoriesAndHiddenNamesInReaddirOrder) {
  TemporaryDirectory directory;
  directory.File("FACE.PIC", 32768);
  directory.File("face2.pic");
  directory.File(".X.PIC");
  directory.Directory("OLD.PIC");
  directory.File("notes.txt");
  directory.File("face.pict");
  PosixDirectorySearch search;
  // notes.txt and face.pict are left out here, so a listing that contains either of them fails.
  const std::vector<std::string> expected =
      directory.ReaddirOrder({"FACE.PIC", "face2.pic", ".X.PIC", "OLD.PIC"});
  // One backslash, one slash and a run of both have to lead to the same folder.
  EXPECT_EQ(Listing(search, directory.path().string() + "\\*.PIC"), expected);
  EXPECT_EQ(Listing(search, directory.path().string() + "/*.PIC"), expected);
  EXPECT_EQ(Listing(search, directory.path().string() + "/\\*.PIC"), expected);
}

TEST(PosixDirectorySearch, RecordDescribesTheEntry) {
  TemporaryDirectory directory;
  directory.File("FACE.PIC", 32768);
  PosixDirectorySearch search;
  SearchRecord record;
  ASSERT_TRUE(search.FindFirst(directory.path().string() + "\\*.PIC", 0x3F, record));
  EXPECT_EQ(record.name, "FACE.PIC");
  EXPECT_EQ(record.size, 32768U);
  EXPECT_EQ(record.attribute & 0x10, 0);
  EXPECT_NE(record.time_and_date >> 16, 0U);  // a date after 1980
  // FACE.PIC is the single match, so the next call fails, and it must leave the name found before
  // in the record.
  EXPECT_FALSE(search.FindNext(record));
  EXPECT_EQ(record.name, "FACE.PIC");
}

TEST(PosixDirectorySearch, MaskWithoutDirectoryAndHiddenBitsLeavesThemOut) {
  TemporaryDirectory directory;
  directory.File("FACE.PIC");
  directory.File(".X.PIC");
  directory.Directory("OLD.PIC");
  PosixDirectorySearch search;
  // 0x21 lacks 0x10 and 0x02, so the folder OLD.PIC and the dot name .X.PIC, which counts as
  // hidden, drop out although both match the pattern.
  EXPECT_EQ(Listing(search, directory.path().string() + "/*.PIC", 0x21),
            std::vector<std::string>{"FACE.PIC"});
}

TEST(PosixDirectorySearch, NothingFoundLeavesTheRecordAsItWas) {
  struct Case {
    const char* name;
    std::string pattern;
  };
  TemporaryDirectory directory;
  directory.File("notes.txt");
  const std::string root = directory.path().string();
  const Case cases[] = {
      {"NoMatchingName", root + "\\*.PIC"},
      {"MissingDirectory", root + "\\GONE\\*.PIC"},
      {"DirectoryThatIsAFile", root + "\\notes.txt\\*.PIC"},
      {"DrivePrefix", "C:*.PIC"},
      {"DrivePrefixWithPath", "C:\\" + root + "\\*.PIC"},
      {"PatternEndingInSeparator", root + "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PosixDirectorySearch search;
    SearchRecord record;
    // Values that no search here would give, so a write to the record by a failing FindFirst shows
    // up below.
    record.name = "EARLIER.PIC";
    record.size = 7;
    EXPECT_FALSE(search.FindFirst(c.pattern, 0x3F, record));
    EXPECT_EQ(record.name, "EARLIER.PIC");
    EXPECT_EQ(record.size, 7U);
    // A failed FindFirst leaves nothing to continue.
    EXPECT_FALSE(search.FindNext(record));
  }
}

TEST(PosixDirectorySearch, RelativeDirectoryFoundIgnoringLetterCase) {
  TemporaryDirectory directory;
  directory.Directory("pics/sub");
  directory.File("pics/sub/face.pic");
  directory.File("top.pic");
  const fs::path before = fs::current_path();
  fs::current_path(directory.path());
  PosixDirectorySearch search;
  EXPECT_EQ(Listing(search, "PICS\\SUB\\*.PIC"), std::vector<std::string>{"face.pic"});
  EXPECT_EQ(Listing(search, "*.PIC"), std::vector<std::string>{"top.pic"});
  // The current directory belongs to the whole process, so the old one is put back before
  // `directory` is destroyed; later tests would otherwise start in that folder.
  fs::current_path(before);
}

TEST(PosixDirectorySearch, AnotherFindFirstStartsAfresh) {
  TemporaryDirectory first;
  first.File("A.PIC");
  first.File("B.PIC");
  TemporaryDirectory second;
  second.File("C.PIC");
  PosixDirectorySearch search;
  SearchRecord record;
  // Stops after one of two matches, so this search is still unfinished when the next FindFirst
  // comes. The unread match must not turn up in the second listing.
  ASSERT_TRUE(search.FindFirst(first.path().string() + "/*.PIC", 0x3F, record));
  EXPECT_EQ(Listing(search, second.path().string() + "/*.PIC"), std::vector<std::string>{"C.PIC"});
}

}  // namespace
}  // namespace gav
