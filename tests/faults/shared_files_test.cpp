// Files the built gav shares with others: one printer file that twenty runs
// print to at once, and links another user planted in a sticky,
// world-writable folder (as /tmp) under the names of the printer file and the
// speaker's recording. Every stream lands whole; a planted link is never
// followed, whatever the machine's fs.protected_symlinks says; and messages
// show a setting's control bytes escaped.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/faults/black_stream.h"
#include "tests/support/file_bytes.h"
#include "tests/support/gav_visit.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal_keys.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr uid_t kNobody = 65534;
const Bytes kVictim = {'K', 'E', 'E', 'P', ' ', 'M', 'E', '\n'};

// gav in a folder holding a black picture, with the given settings.
std::unique_ptr<GavVisit> StartGav(const Settings& settings) {
  auto visit = std::make_unique<GavVisit>("gav-shared-files");
  std::ofstream(*visit / "PICTURE.PIC", std::ios::binary) << std::string(32768, '\0');
  Settings all = {visit->Recording()};
  all.insert(all.end(), settings.begin(), settings.end());
  PtyOptions options = visit->Options({"PICTURE.PIC"}, all);
  options.capture_stderr = true;
  visit->Start(std::move(options));
  return visit;
}

void QuitAtTheMenu(GavVisit& visit) {
  visit.Session().Send("\x1b");
  ASSERT_TRUE(visit.Session().WaitFor(kMenuLine));
  visit.Session().Send("q");
  visit.ExpectExit(0, std::chrono::seconds(20));
}

TEST(SharedPrinterFile, TwentyRunsAtOnceEachLandWhole) {
  constexpr int kRuns = 20;
  const TempFolder spool{"gav-shared-printer"};
  const fs::path printer = spool / "printer.prn";
  std::vector<std::unique_ptr<GavVisit>> visits;
  for (int run = 0; run < kRuns; ++run)
    visits.push_back(StartGav({{"GAV_PRINTER", printer.string()}}));
  for (auto& visit : visits) ASSERT_TRUE(visit->WaitForFrame(1, std::chrono::seconds(30)));
  for (auto& visit : visits) visit->Session().Send(kF1);
  for (auto& visit : visits)
    ASSERT_TRUE(visit->WaitForFrame(2, std::chrono::seconds(60))) << "a copy never ended";
  for (auto& visit : visits) QuitAtTheMenu(*visit);

  const Bytes file = ReadBytes(printer);
  ASSERT_EQ(file.size(), kRuns * kBlackMode1Bytes);
  const Bytes stream = BlackMode1Stream();
  for (int run = 0; run < kRuns; ++run) {
    const auto start = file.begin() + static_cast<std::ptrdiff_t>(run * kBlackMode1Bytes);
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), start))
        << "copy " << run + 1 << " is mixed with another";
  }
}

// A sticky folder everyone may write to, and a victim file outside it that
// a link in it points at.
class PlantedLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "a link owned by another user needs root to make";
    fs::create_directory(shared_);
    ASSERT_EQ(::chmod(shared_.c_str(), 01777), 0);
    WriteBytes(victim_, kVictim);
  }

  // A link in the shared folder to the victim, owned by `owner`.
  fs::path LinkOwnedBy(uid_t owner) {
    const fs::path link = shared_ / "gav.out";
    fs::create_symlink(victim_, link);
    EXPECT_EQ(::lchown(link.c_str(), owner, owner), 0);
    return link;
  }

  TempFolder folder_{"gav-planted-links"};
  fs::path shared_ = folder_ / "shared";
  fs::path victim_ = folder_ / "victim";
};

// The printer is not ready: F1 sounds the alert (150 ms in the recording)
// and nothing reaches the link's target.
TEST_F(PlantedLinks, PrinterFileLinkOfAnotherUserIsNotFollowed) {
  const fs::path link = LinkOwnedBy(kNobody);
  const fs::path sound = folder_ / "alert.wav";
  auto visit = StartGav({{"GAV_PRINTER", link.string()}, {"GAV_SPEAKER", "wav:" + sound.string()}});
  ASSERT_TRUE(visit->WaitForFrame(1));
  visit->Session().Send(kF1);
  ASSERT_TRUE(visit->WaitForFrame(2));
  QuitAtTheMenu(*visit);
  EXPECT_EQ(ReadBytes(victim_), kVictim) << "the hard copy was appended to the link's target";
  EXPECT_EQ(ReadBytes(sound).size(), 44u + 13230u) << "no alert: the printer read as ready";
}

// The user's own link in the same folder is followed, as the kernel's rule does.
TEST_F(PlantedLinks, PrinterFileLinkOfTheUserIsFollowed) {
  const fs::path link = LinkOwnedBy(::geteuid());
  auto visit = StartGav({{"GAV_PRINTER", link.string()}});
  ASSERT_TRUE(visit->WaitForFrame(1));
  visit->Session().Send(kF1);
  ASSERT_TRUE(visit->WaitForFrame(2));
  QuitAtTheMenu(*visit);
  Bytes expected = kVictim;
  const Bytes stream = BlackMode1Stream();
  expected.insert(expected.end(), stream.begin(), stream.end());
  EXPECT_EQ(ReadBytes(victim_), expected);
}

// A recording that would truncate the victim is a wrong setting: one line, exit 64.
TEST_F(PlantedLinks, RecordingLinkOfAnotherUserIsAWrongSetting) {
  const fs::path link = LinkOwnedBy(kNobody);
  auto visit = StartGav({{"GAV_SPEAKER", "wav:" + link.string()}});
  visit->ExpectExit(64);
  EXPECT_EQ(visit->Session().Stderr(), "gav: GAV_SPEAKER=wav:" + link.string() + ": cannot write " +
                                           link.string() + ": " + link.string() +
                                           " is another user's link in a shared folder; it is "
                                           "not followed\n");
  EXPECT_EQ(ReadBytes(victim_), kVictim) << "the link's target was truncated";
}

// A link deeper in the path is a link the path names as well.
TEST_F(PlantedLinks, FolderLinkOfAnotherUserIsNotFollowed) {
  const fs::path folder_link = shared_ / "spool";
  fs::create_directory_symlink(folder_.Path(), folder_link);
  ASSERT_EQ(::lchown(folder_link.c_str(), kNobody, kNobody), 0);
  const fs::path through = folder_link / "victim";
  auto visit = StartGav({{"GAV_SPEAKER", "wav:" + through.string()}});
  visit->ExpectExit(64);
  EXPECT_NE(visit->Session().Stderr().find(folder_link.string() + " is another user's link"),
            std::string::npos)
      << visit->Session().Stderr();
  EXPECT_EQ(ReadBytes(victim_), kVictim);
}

// The setting's value and the folder named in the reason are quoted with
// their control bytes escaped: no cleared screen, no forged second line.
TEST(SettingMessages, ControlBytesInTheValueAreShownEscaped) {
  auto visit = StartGav({{"GAV_SPEAKER", "wav:/nonexistent\x1b[2J\nforged/x.wav"}});
  visit->ExpectExit(64);
  EXPECT_EQ(visit->Session().Stderr(),
            "gav: GAV_SPEAKER=wav:/nonexistent\\x1b[2J\\x0aforged/x.wav: cannot write in "
            "/nonexistent\\x1b[2J\\x0aforged/: No such file or directory\n");
}

}  // namespace
}  // namespace gav::testing
