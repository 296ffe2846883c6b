// Where the wiring looks for a back end's module: beside an installed
// executable only, and in the build tree only for an executable inside it.
#include "wiring/linux/back_end_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gav {
namespace {

const std::string kBuildTree = GAV_BINARY_DIR;
const std::string kBuildModules = kBuildTree + "/modules";

TEST(ModuleFolders, TheBuildTreeIsSearchedOnlyFromInsideIt) {
  const struct {
    const char* name;
    std::string executable;
    std::size_t folders;
    bool build_tree_last;
  } cases[] = {
      {"Unknown", "", 0, false},
      {"Installed", "/usr/bin/gav", 1, false},
      {"AtTheTopOfTheBuildTree", kBuildTree + "/gav", 2, true},
      {"DeeperInTheBuildTree", kBuildTree + "/tools/gavtool/gavtool", 2, true},
      // A folder whose name only starts as the build tree's is another folder.
      {"BesideTheBuildTree", kBuildTree + "-release/gav", 1, false},
      {"ACopyElsewhere", "/tmp/bin/gav", 1, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const std::vector<std::string> folders = ModuleFolders(row.executable);
    ASSERT_EQ(folders.size(), row.folders);
    if (folders.empty()) continue;
    // The installed folder comes first, found from the executable's own.
    const std::string own = row.executable.substr(0, row.executable.rfind('/') + 1);
    EXPECT_TRUE(folders.front().starts_with(own)) << folders.front();
    EXPECT_EQ(folders.back() == kBuildModules, row.build_tree_last) << folders.back();
  }
}

// Every build has the CUPS module, and a test runs from the build tree.
TEST(OpenModule, TheBuildTreesModuleOpensOnce) {
  const void* table = OpenModuleTable("cups");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(OpenModuleTable("cups"), table);
}

TEST(OpenModule, AModuleNoFolderHoldsIsNoTable) {
  EXPECT_EQ(OpenModuleTable("no_such_back_end"), nullptr);
  // Asked again, the answer is the one remembered.
  EXPECT_EQ(OpenModuleTable("no_such_back_end"), nullptr);
}

}  // namespace
}  // namespace gav
