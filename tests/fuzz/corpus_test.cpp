// Every stored input of every fuzz target, run through its target in the
// ordinary builds: the seeds, and each input a fuzzer once broke a rule with.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_targets.h"

namespace gav::fuzz {
namespace {

// Replays stored inputs through the fuzz targets: CorpusOf lists the files in a target's folder,
// and the test, made once per row of kTargets, hands each file's bytes to that target's function.
std::vector<std::filesystem::path> CorpusOf(std::string_view target) {
  const std::filesystem::path folder =
      std::filesystem::path(GAV_SOURCE_DIR) / "tests/fuzz/corpus" / target;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // directory_iterator gives no fixed order; sorting keeps the replay order the same between runs.
  std::sort(files.begin(), files.end());
  return files;
}

class CorpusTest : public ::testing::TestWithParam<NamedTarget> {};

TEST_P(CorpusTest, EveryStoredInputKeepsTheRules) {
  const std::vector<std::filesystem::path> files = CorpusOf(GetParam().name);
  // With no files the loop below would check nothing and the test would pass.
  ASSERT_FALSE(files.empty()) << "no corpus for " << GetParam().name;
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream stream(file, std::ios::binary);
    const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(stream),
                                          std::istreambuf_iterator<char>()};
    // A broken rule fails the test but the loop goes on to the next file; another exception type
    // ends this target's test.
    try {
      GetParam().run(input);
    } catch (const RuleBroken& broken) {
      ADD_FAILURE() << broken.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusTest, ::testing::ValuesIn(kTargets),
                         [](const auto& target) { return std::string(target.param.name); });

}  // namespace
}  // namespace gav::fuzz
