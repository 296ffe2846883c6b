// The built gav on a pseudo-terminal: what the user's terminal receives and
// the mode it is left in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/gav_visit.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"

namespace gav {
namespace {

using testing::IsRawWithSignals;
using testing::Printable;
using testing::PtyOptions;
using testing::PtySession;
using testing::SameMode;
using namespace std::chrono_literals;

// A folder with the driver file, a picture, and a picture whose name carries
// a terminal control sequence.
class GavOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::string(GAV_BINARY_DIR) + "/HERC.BGI", folder_ / "HERC.BGI");
    // Any 32768 bytes load as a picture, so one repeated byte is enough.
    std::ofstream(folder_ / "GREY.PIC", std::ios::binary) << std::string(32768, '\x44');
    // The name holds a raw 1Bh, so printing it unchanged would turn the terminal's text red.
    std::ofstream(folder_ / "\x1b[31mRED.PIC", std::ios::binary) << std::string(32768, '\x77');
  }
  PtyOptions Gav(std::string argument) const {
    PtyOptions options = testing::GavOptions(folder_.Path(), {std::move(argument)});
    // Captured apart from the terminal, so a test can tell Stdout() from Output(), which is what
    // the screen receives.
    options.capture_stdout = true;
    return options;
  }

  testing::TempFolder folder_{"gav-terminal"};
};

TEST_F(GavOnPty, CtrlCWhileViewingEndsWith255AndGivesTheTerminalBack) {
  PtySession session(Gav("GREY.PIC"));
  // The mode is read only after this pause, which gives gav time to start and switch the terminal.
  session.Pump(300ms);
  EXPECT_TRUE(IsRawWithSignals(session.ModeNow()));
  session.Send("\x03");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 255);
  EXPECT_NE(session.Output().find("^C\r\n"), std::string::npos) << Printable(session.Output());
  // Compared after WaitExit, when nothing gav does can change the mode any more.
  EXPECT_TRUE(SameMode(session.ModeNow(), session.ModeAtStart()));
  EXPECT_EQ(session.Stdout(), "");
}

TEST_F(GavOnPty, ListedNameNeverSendsItsControlSequence) {
  PtySession session(Gav("GREY.PIC"));
  session.Pump(300ms);
  session.SendLoneEsc();  // ends the viewing
  ASSERT_TRUE(session.WaitFor("Another file / Directory / Quit ")) << Printable(session.Output());
  // D picks Directory; the bare Return leaves the path empty, which lists the current folder.
  session.Send("d\r");
  ASSERT_TRUE(session.WaitFor("Select one : ")) << Printable(session.Output());
  // 1Bh is shown as the symbol ← and the other bytes as they are, so the name stays readable.
  EXPECT_NE(session.Output().find("←[31mRED.PIC"), std::string::npos)
      << Printable(session.Output());
  // Searches everything since the start, so the frame and menu must not contain this sequence
  // either.
  EXPECT_EQ(session.Output().find("\x1b[31m"), std::string::npos);
  // The name typed back is echoed the same way.
  session.Send("\x1b");
  session.Send("[31m");
  // An absence gives no text to wait for, so the echo gets a fixed time to arrive.
  session.Pump(200ms);
  EXPECT_EQ(session.Output().find("\x1b[31m"), std::string::npos);
  session.Send("\x03");
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 255);
  EXPECT_TRUE(SameMode(session.ModeNow(), session.ModeAtStart()));
}

TEST_F(GavOnPty, RedirectedOutputChangesNothingOnTheScreen) {
  // An empty argument brings the usage text and exit code 0, with no key sent.
  PtySession session(Gav(""));
  const auto status = session.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->code, 0);
  EXPECT_NE(session.Output().find("Usage :     GAV PICTURE.PIC\r\n"), std::string::npos)
      << Printable(session.Output());
  EXPECT_EQ(session.Stdout(), "");
  EXPECT_TRUE(SameMode(session.ModeNow(), session.ModeAtStart()));
}

}  // namespace
}  // namespace gav
