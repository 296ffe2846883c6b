// The built gav started with a standard descriptor closed, as `gav X <&-`
// does: the descriptor must not be handed to something of gav's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/gav_visit.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/terminal_keys.h"

namespace gav::testing {
namespace {

namespace fs = std::filesystem;

class ClosedDescriptors : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", folder_ / "HERC.BGI");
    std::ofstream(folder_ / "PICTURE.PIC", std::ios::binary) << std::string(32768, '\0');
  }
  TempFolder folder_{"gav-closed-fds"};
};

// The empty file name loads standard input. Closed, it once was the pipe
// that wakes gav on a signal, so the load waited on gav's own pipe for ever
// and took its wake-up bytes as the picture; now it is empty: code 100.
TEST_F(ClosedDescriptors, EmptyNameWithStandardInputClosedIsAShortRead) {
  PtyOptions options = GavOptions(folder_.Path(), {});
  options.argv = {"/bin/sh", "-c", "exec \"$0\" PICTURE.PIC <&-", GavPath()};
  options.capture_stdout = true;
  PtySession gav(options);
  gav.Pump(300ms);
  gav.SendLoneEsc();
  ASSERT_TRUE(gav.WaitFor(kMenuLine)) << Printable(gav.Output());
  gav.Send("a");
  ASSERT_TRUE(gav.WaitFor("File name : "));
  gav.Resize(100, 30);  // a signal, which writes to the wake-up pipe
  gav.Send("\r");
  const std::optional<ExitStatus> status = gav.WaitExit(5s);
  ASSERT_TRUE(status.has_value()) << "the load waited on a descriptor of gav's own";
  EXPECT_EQ(status->code, 100);
  EXPECT_EQ(gav.Stdout(), "Runtime error 100 at 0021:0020.\r\n");
  EXPECT_TRUE(SameMode(gav.ModeNow(), gav.ModeAtStart()));
}

}  // namespace
}  // namespace gav::testing
