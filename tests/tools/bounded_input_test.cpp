// gavtool reads what it uses and no more: a picture is its first 32768 bytes
// and a stream is read as it goes, so an endless or huge input costs bounded
// memory. Each run has an address-space limit, so a tool that reads too much
// fails fast (out of memory) instead of eating the machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/tool_support.h"

namespace gav::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define GAV_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAV_TEST_UNDER_ASAN 1
#endif
#endif

// Far above what one picture or one page takes, far below a whole endless
// input.
constexpr rlim_t kMemoryLimit = 128u << 20;

// The memory limit in the child. The address sanitizer maps terabytes of
// shadow at its start, so there the limit is its own on resident memory,
// with room for its quarantine of freed blocks.
void LimitMemory() {
#ifdef GAV_TEST_UNDER_ASAN
  const char* given = std::getenv("ASAN_OPTIONS");
  std::string options = given == nullptr ? "" : std::string(given) + ":";
  options += "hard_rss_limit_mb=128:quarantine_size_mb=32";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
#else
  const rlimit limit{kMemoryLimit, kMemoryLimit};
  setrlimit(RLIMIT_AS, &limit);
#endif
}
constexpr auto kRunLimit = std::chrono::seconds(60);

struct LimitedRun {
  int exit_code = -1;
  std::string err;
};

// Runs gavtool under kMemoryLimit with standard input fed `stdin_bytes`
// copies of `stdin_chunk` after `stdin_head` (or /dev/null when all are
// empty); a run past kRunLimit is killed.
LimitedRun RunLimited(const std::vector<std::string>& arguments, const TempFolder& folder,
                      const std::vector<std::uint8_t>& stdin_head = {},
                      const std::vector<std::uint8_t>& stdin_chunk = {},
                      std::size_t chunk_copies = 0) {
  const std::string err_path = (folder / "stderr.txt").string();
  int feed[2];
  if (pipe(feed) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    LimitMemory();
    dup2(feed[0], 0);
    close(feed[0]);
    close(feed[1]);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    ExecGavtool(arguments);
  }
  close(feed[0]);
  // The tool may stop reading early; a closed pipe is then no failure here.
  signal(SIGPIPE, SIG_IGN);
  std::thread killer([child] {
    const auto end = std::chrono::steady_clock::now() + kRunLimit;
    while (std::chrono::steady_clock::now() < end) {
      if (kill(child, 0) != 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(child, SIGKILL);
  });
  auto feed_all = [&](const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = write(feed[1], bytes.data() + done, bytes.size() - done);
      if (count <= 0) return false;
      done += static_cast<std::size_t>(count);
    }
    return true;
  };
  if (feed_all(stdin_head))
    for (std::size_t copy = 0; copy < chunk_copies && feed_all(stdin_chunk); ++copy) {
    }
  close(feed[1]);
  int status = 0;
  waitpid(child, &status, 0);
  killer.join();
  LimitedRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const std::vector<std::uint8_t> err = ReadBytes(err_path);
  run.err.assign(err.begin(), err.end());
  return run;
}

struct EndlessPictureCase {
  const char* name;
  std::vector<std::string> arguments;  // OUT stands for the output file
  std::size_t output_bytes_at_least;
};

class EndlessPicture : public ::testing::TestWithParam<EndlessPictureCase> {};

// /dev/zero is a picture of grade 0 everywhere that never ends.
const EndlessPictureCase kEndlessPictureCases[] = {
    {"ExportReadsOnePicture", {"export", "/dev/zero", "OUT"}, 1},
    {"ExportOfAViewReadsOnePicture", {"export", "--view", "full", "/dev/zero", "OUT"}, 1},
    {"ThumbnailReadsOnePicture", {"thumbnail", "/dev/zero", "OUT"}, 1},
    // Mode 1's stream of any picture holds far more than its header.
    {"PrintReadsOnePicture", {"print", "--mode", "1", "-o", "OUT", "/dev/zero"}, 1000},
};

TEST_P(EndlessPicture, TakesItsFirst32768Bytes) {
  TempFolder folder("gav-bounded");
  const std::string output = (folder / "out.png").string();
  std::vector<std::string> arguments = GetParam().arguments;
  for (std::string& argument : arguments)
    if (argument == "OUT") argument = output;
  const LimitedRun run = RunLimited(arguments, folder);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_GE(ReadBytes(output).size(), GetParam().output_bytes_at_least);
}

INSTANTIATE_TEST_SUITE_P(DevZero, EndlessPicture, ::testing::ValuesIn(kEndlessPictureCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// Exactly one picture from standard input is read, and the rest is left in the pipe.
TEST(BoundedInput, APictureFromAPipeIsItsFirst32768Bytes) {
  TempFolder folder("gav-bounded");
  const std::string output = (folder / "out.pgm").string();
  std::vector<std::uint8_t> grade_7(kPictureBytes, 0xFF);
  // Anything after the picture would turn its pixels black if it were read into it.
  const std::vector<std::uint8_t> after(1u << 20, 0x00);
  const LimitedRun run = RunLimited({"export", "-", output}, folder, grade_7, after, 512);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const GreyPixels image = ParsePgm(ReadBytes(output));
  ASSERT_EQ(image.width, 256);
  ASSERT_EQ(image.height, 256);
  EXPECT_EQ(image.At(0, 0), 255);
  EXPECT_EQ(image.At(255, 255), 255);
}

// A 256 MiB stream, twice the memory the run may take: one bit-image column
// at the top of the page, then text the preview skips.
TEST(BoundedInput, PreviewReadsItsStreamAsItGoes) {
  TempFolder folder("gav-bounded");
  const std::string output = (folder / "page.pgm").string();
  const std::vector<std::uint8_t> column = {0x1B, 'K', 1, 0, 0x80};
  const std::vector<std::uint8_t> text(1u << 20, 'A');
  const LimitedRun run = RunLimited({"preview", "--quiet", "-", output}, folder, column, text, 256);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const GreyPixels page = ParsePgm(ReadBytes(output));
  // 8.5 x 11 inches at 216 pixels an inch.
  EXPECT_EQ(page.width, 1836);
  EXPECT_EQ(page.height, 2376);
}

}  // namespace
}  // namespace gav::testing
