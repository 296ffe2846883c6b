/*
 * Checks how a picture's path is cut into folder and name, how relative paths in the settings are
 * tied to a folder, and how the two serve the move into the picture's folder. The first three
 * tests compare strings and touch no files. The fixture's tests work on a real folder tree and
 * change the working directory, which the whole process shares, so each starts in the launcher's
 * folder and goes back afterwards. They look at three results together: the name returned, the
 * directory the process is in, and the settings.
 */
#include "wiring/linux/picture_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace gav {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// Slash and backslash both separate, and the cut falls at the last of either kind: "a\b/c.pic"
// gives "a\b" and "c.pic". A path lacking a folder or a name gives nullopt. At the top the
// separator itself stays as the folder, since an empty folder would no longer mean the root.
TEST(SplitFolderAndName, CutsBeforeTheLastName) {
  const struct {
    const char* name;
    std::string path;
    std::optional<FolderAndName> expected;
  } cases[] = {
      {"AbsolutePath", "/tmp/imgs/k.pic", FolderAndName{"/tmp/imgs", "k.pic"}},
      {"RelativePath", "pics/RAMP.PIC", FolderAndName{"pics", "RAMP.PIC"}},
      {"BackslashSeparates", "pics\\sub\\RAMP.PIC", FolderAndName{"pics\\sub", "RAMP.PIC"}},
      {"LastSeparatorOfEitherKind", "a\\b/c.pic", FolderAndName{"a\\b", "c.pic"}},
      {"NameAtTheTop", "/SCENE.PIC", FolderAndName{"/", "SCENE.PIC"}},
      {"BareNameHasNoFolder", "SCENE.PIC", std::nullopt},
      {"TrailingSeparatorHasNoName", "/tmp/imgs/", std::nullopt},
      {"TrailingBackslashHasNoName", "pics\\", std::nullopt},
      {"Empty", "", std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SplitFolderAndName(row.path), row.expected);
  }
}

// A slash is put between only when the folder does not already end in one, so "/" and "frames"
// give "/frames". An empty path stays empty, because joined it would name the folder itself.
TEST(AnchoredPath, RelativePathsJoinTheFolder) {
  const struct {
    const char* name;
    std::string path;
    std::string folder;
    std::string expected;
  } cases[] = {
      {"RelativeJoined", "frames", "/home/u", "/home/u/frames"},
      {"RelativeWithFolders", "out/lpt1.prn", "/home/u", "/home/u/out/lpt1.prn"},
      {"FolderEndingInASlash", "frames", "/", "/frames"},
      {"AbsoluteAsItStands", "/dev/usb/lp0", "/home/u", "/dev/usb/lp0"},
      {"EmptyStaysEmpty", "", "/home/u", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AnchoredPath(row.path, row.folder), row.expected);
  }
}

TEST(AnchorSettingPaths, EveryPathTheSettingsHold) {
  Settings settings;
  settings.record_directory = "frames";
  settings.wav_path = "/tmp/sound.wav";
  settings.printer.path = "lpt1.prn";
  // Empty entries name no folder and stay empty.
  settings.driver_path = "drivers::/usr/share/gav:";
  // The driver path is a list cut at its colons, each entry anchored by itself: "drivers" gains
  // the folder, "/usr/share/gav" stands, and the empty entries in the middle and at the end
  // remain.
  AnchorSettingPaths(settings, "/home/u");
  EXPECT_EQ(settings.record_directory, "/home/u/frames");
  EXPECT_EQ(settings.wav_path, "/tmp/sound.wav");
  EXPECT_EQ(settings.printer.path, "/home/u/lpt1.prn");
  EXPECT_EQ(settings.driver_path, "/home/u/drivers::/usr/share/gav:");

  // What was not set must stay not set: an optional without a value may not turn into the folder's
  // own path.
  Settings unset;
  AnchorSettingPaths(unset, "/home/u");
  EXPECT_EQ(unset.record_directory, "");
  EXPECT_EQ(unset.wav_path, "");
  EXPECT_FALSE(unset.printer.path.has_value());
  EXPECT_FALSE(unset.driver_path.has_value());
}

// The launcher's folder holds a picture of its own; the pictures' folder
// holds the one named, a sub-folder and nothing else.
class EnterPictureFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on from a
    // half-made tree.
    ASSERT_FALSE(root_.Path().empty());
    fs::create_directories(root_ / "launcher");
    // A folder with a picture's extension, so that a refusal has to come from what the entry is
    // and not from its name.
    fs::create_directories(root_ / "Pics" / "sub.pic");
    std::ofstream(root_ / "launcher" / "HOME.PIC") << 'h';
    std::ofstream(root_ / "Pics" / "RAMP.PIC") << 'r';
    // getcwd returns the buffer it was given, or null when it fails, so comparing the two pointers
    // is the check for success.
    ASSERT_EQ(::getcwd(previous_.data(), previous_.size()), previous_.data());
    ASSERT_EQ(::chdir((root_ / "launcher").c_str()), 0);
  }
  // Without this the next test in the process would start wherever this one ended. It runs before
  // root_ is destroyed, so the process is out of that folder by then.
  void TearDown() override { ASSERT_EQ(::chdir(previous_.data()), 0); }

  static fs::path Here() { return fs::current_path(); }

  TempFolder root_{"gav-picture-folder"};
  std::array<char, 4096> previous_{};
};

TEST_F(EnterPictureFolderTest, APictureInAFolderMovesThereAndIsOpenedByName) {
  const struct {
    const char* name;
    std::string argument;
    std::string taken;
  } cases[] = {
      {"AbsolutePath", (root_ / "Pics" / "RAMP.PIC").string(), "RAMP.PIC"},
      {"RelativePath", "../Pics/RAMP.PIC", "RAMP.PIC"},
      {"BackslashPath", "..\\Pics\\RAMP.PIC", "RAMP.PIC"},
      // The file services find names that differ in letter case; so does the move.
      {"LetterCaseOfTheFolderAndTheName", (root_ / "PICS" / "ramp.pic").string(), "ramp.pic"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // The row before has moved the process into Pics; "../Pics/RAMP.PIC" and the relative "frames"
    // both count from the launcher's folder.
    ASSERT_EQ(::chdir((root_ / "launcher").c_str()), 0);
    Settings settings;
    settings.record_directory = "frames";
    // The name comes back in the letter case given: "ramp.pic", though the file is RAMP.PIC.
    EXPECT_EQ(EnterPictureFolder(row.argument, settings), row.taken);
    // Compares the directories themselves and not their spelling, so a symbolic link on the way to
    // the temporary folder does no harm.
    EXPECT_TRUE(fs::equivalent(Here(), root_ / "Pics"));
    // What the settings named stays where gav was started.
    EXPECT_EQ(fs::path(settings.record_directory), root_ / "launcher" / "frames");
  }
}

// A refused argument changes nothing at all: no move, the argument returned whole, and "frames"
// still relative. The rows therefore need no chdir between them.
TEST_F(EnterPictureFolderTest, AnyOtherArgumentStaysAsGivenWhereGavWasStarted) {
  const struct {
    const char* name;
    std::string argument;
  } cases[] = {
      {"BareName", "HOME.PIC"},
      {"MissingPictureInAFolderThatIsThere", (root_ / "Pics" / "MISSING.PIC").string()},
      {"MissingFolder", (root_ / "absent" / "RAMP.PIC").string()},
      {"FolderInsteadOfAPicture", (root_ / "Pics" / "sub.pic").string()},
      {"TrailingSeparator", (root_ / "Pics").string() + "/"},
      {"PictureUsedAsAFolder", (root_ / "Pics" / "RAMP.PIC" / "X.PIC").string()},
      {"NoArgument", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Settings settings;
    settings.record_directory = "frames";
    EXPECT_EQ(EnterPictureFolder(row.argument, settings), row.argument);
    EXPECT_TRUE(fs::equivalent(Here(), root_ / "launcher"));
    EXPECT_EQ(settings.record_directory, "frames");
  }
}

// The load reads a FIFO as it reads a file (waiting for its writer), so a
// FIFO beside other pictures moves gav as a file does.
TEST_F(EnterPictureFolderTest, AFifoIsAPictureToo) {
  const fs::path fifo = root_ / "Pics" / "PIPE.PIC";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  Settings settings;
  // Nobody writes to this FIFO, so a check that opened it for blocking reading would hang here.
  EXPECT_EQ(EnterPictureFolder(fifo.string(), settings), "PIPE.PIC");
  EXPECT_TRUE(fs::equivalent(Here(), root_ / "Pics"));
}

}  // namespace
}  // namespace gav
