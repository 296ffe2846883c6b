// The link rule of shared folders on real folders and links: which links are
// followed, where a chain of them ends, and which one is refused. The rows
// that give a link or a folder to another user need root and skip without it.
#include "platform/planted_links.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace gav {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

constexpr uid_t kNobody = 65534;
constexpr uid_t kUser = static_cast<uid_t>(-1);  // stands for the user running the test

struct LinkRuleCase {
  const char* name;
  mode_t folder_mode;  // the folder the link is in
  uid_t folder_owner;
  uid_t link_owner;
  bool followed;
};

class LinkRule : public ::testing::TestWithParam<LinkRuleCase> {};

TEST_P(LinkRule, FollowsOrRefusesTheLink) {
  const LinkRuleCase& rule = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const TempFolder folder{"gav-link-rule"};
  const fs::path shared = folder / "shared";
  fs::create_directory(shared);
  const uid_t folder_owner = rule.folder_owner == kUser ? ::geteuid() : rule.folder_owner;
  const uid_t link_owner = rule.link_owner == kUser ? ::geteuid() : rule.link_owner;
  ASSERT_EQ(::chown(shared.c_str(), folder_owner, folder_owner), 0);
  ASSERT_EQ(::chmod(shared.c_str(), rule.folder_mode), 0);
  testing::WriteBytes(folder / "target", {'x'});
  const fs::path link = shared / "link";
  fs::create_symlink(folder / "target", link);
  ASSERT_EQ(::lchown(link.c_str(), link_owner, link_owner), 0);

  const FollowedPath followed = FollowUnplantedLinks(link.string());
  if (rule.followed) {
    EXPECT_EQ(followed.planted, "");
    EXPECT_EQ(followed.path, (folder / "target").string());
  } else {
    EXPECT_EQ(followed.planted, link.string());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkRule,
    ::testing::Values(
        LinkRuleCase{"AnotherUsersLinkInASharedFolderIsRefused", 01777, kUser, kNobody, false},
        LinkRuleCase{"TheUsersOwnLinkThereIsFollowed", 01777, kUser, kUser, true},
        LinkRuleCase{"TheFolderOwnersLinkIsFollowed", 01777, kNobody, kNobody, true},
        LinkRuleCase{"NotStickyIsNoSharedFolder", 0777, kUser, kNobody, true},
        LinkRuleCase{"NotWritableByAllIsNoSharedFolder", 01775, kUser, kNobody, true}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Where a chain of the user's own links ends, relative and absolute.
TEST(LinkChains, EndAtTheFileTheLastLinkNames) {
  const TempFolder folder{"gav-link-chains"};
  fs::create_directory(folder / "deeper");
  testing::WriteBytes(folder / "deeper" / "file", {'x'});
  fs::create_symlink("deeper/file", folder / "relative");
  fs::create_symlink(folder / "relative", folder / "absolute");
  fs::create_symlink("not-yet-made", folder / "dangling");

  struct Chain {
    const char* name;
    fs::path start;
    fs::path end;
  };
  const std::vector<Chain> chains = {
      {"PlainFileIsItself", folder / "deeper" / "file", folder / "deeper" / "file"},
      {"RelativeLinkFromItsFolder", folder / "relative", folder / "deeper" / "file"},
      {"AbsoluteThenRelative", folder / "absolute", folder / "deeper" / "file"},
      {"DanglingLinkEndsAtTheNameItGives", folder / "dangling", folder / "not-yet-made"},
      {"MissingFileIsItself", folder / "missing", folder / "missing"},
  };
  for (const Chain& chain : chains) {
    SCOPED_TRACE(chain.name);
    const FollowedPath followed = FollowUnplantedLinks(chain.start.string());
    EXPECT_EQ(followed.planted, "");
    EXPECT_EQ(followed.no_follow, O_NOFOLLOW);
    EXPECT_EQ(fs::path(followed.path).lexically_normal(), chain.end.lexically_normal());
  }
}

// /dev/stdout on a pipe ends at /proc's link, which names no path: it is
// opened as it is, and not with O_NOFOLLOW, which would refuse it.
TEST(LinkChains, ProcLinkToAPipeEndsTheChainItself) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string link = "/proc/self/fd/" + std::to_string(ends[1]);
  const FollowedPath followed = FollowUnplantedLinks(link);
  EXPECT_EQ(followed.planted, "");
  EXPECT_EQ(followed.no_follow, 0);
  EXPECT_TRUE(followed.path.ends_with("/fd/" + std::to_string(ends[1]))) << followed.path;
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace gav
