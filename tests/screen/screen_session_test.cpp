// The built gav in a pseudo-terminal, each page it presents recorded as a
// frame (GAV_DISPLAY=record:DIR): names found in any letter case, the driver
// file read at every picture, and a picture from redirected standard input.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/pbm.h"
#include "platform/pc/page.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"

namespace gav {
namespace {

namespace fs = std::filesystem;
using testing::ExitStatus;
using testing::GavPath;
using testing::Printable;
using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;

void WriteBytes(const fs::path& path, std::size_t size, std::uint8_t byte) {
  std::ofstream out(path, std::ios::binary);
  const std::vector<char> bytes(size, static_cast<char>(byte));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ScreenSession : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> arguments, std::optional<std::string> stdin_path = {}) {
    PtyOptions options;
    options.argv = {GavPath()};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = {{"GAV_DISPLAY", "record:" + (folder_ / "frames").string()},
                           {"GAV_SPEAKER", "none"},
                           {"TERM", "xterm"}};
    options.unset = {"GAV_PRINTER", "GAV_PRINTER_STATUS", "DISPLAY", "WAYLAND_DISPLAY"};
    if (driver_path_) {
      options.environment.emplace_back("GAV_DRIVER_PATH", *driver_path_);
    } else {
      options.unset.push_back("GAV_DRIVER_PATH");
    }
    options.working_directory = folder_.Path().string();
    options.stdin_path = std::move(stdin_path);
    session_.emplace(options);
  }

  // Frame n is written when the viewing comes to its n-th wait for a key.
  std::optional<HerculesPage> WaitForFrame(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04d.pbm", number);
    const fs::path path = folder_ / "frames" / name;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < end) {
      if (auto page = ReadPbmFrame(path.string())) return page;
      session_->Pump(20ms);
    }
    return std::nullopt;
  }

  void ExpectExit(int code) {
    const std::optional<ExitStatus> status = session_->WaitExit();
    ASSERT_TRUE(status.has_value()) << Printable(session_->Output());
    EXPECT_EQ(status->code, code) << Printable(session_->Output());
  }

  testing::TempFolder folder_{"gav-screen"};
  // Empty: only a driver in the current directory counts, as most cases want.
  std::optional<std::string> driver_path_ = "";
  std::optional<PtySession> session_;
};

// Every shown line of the page is `pattern` repeated; lines 3k + 2 are dark.
void ExpectFullView(const HerculesPage& page, const std::vector<std::uint8_t>& pattern) {
  for (int line = 0; line < kPageHeight; ++line) {
    for (int i = 0; i < kLineBytes; ++i) {
      const std::uint8_t expected = line % 3 == 2 ? 0 : pattern[i % pattern.size()];
      ASSERT_EQ(page[LineOffset(line) + i], expected) << "line " << line << " byte " << i;
    }
  }
}

TEST_F(ScreenSession, NamesInAnyLetterCaseLoadAndShow) {
  fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", folder_ / "herc.bgi");
  fs::create_directory(folder_ / "Pics");
  WriteBytes(folder_ / "Pics" / "grey.pic", 32768, 0x44);  // grade 4 everywhere
  Start({"PICS\\GREY.PIC"});
  const auto full = WaitForFrame(1);
  ASSERT_TRUE(full.has_value()) << Printable(session_->Output());
  ExpectFullView(*full, {0xB6, 0xDB, 0x6D});

  session_->Send("5");  // the centre window at eight grades: grade 4 is .##. over .##.
  const auto window = WaitForFrame(2);
  ASSERT_TRUE(window.has_value()) << Printable(session_->Output());
  for (int line = 0; line < kPageHeight; ++line) {
    for (int i = 0; i < kLineBytes; ++i) {
      ASSERT_EQ((*window)[LineOffset(line) + i], 0x66) << "line " << line;
    }
  }
  session_->SendLoneEsc();
  ASSERT_TRUE(session_->WaitFor("Quit")) << Printable(session_->Output());
  session_->Send("q");
  ExpectExit(0);
}

// An empty file name at the menu reads standard input, redirected from a file.
TEST_F(ScreenSession, EmptyNameLoadsRedirectedStandardInput) {
  fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", folder_ / "HERC.BGI");
  WriteBytes(folder_ / "FIRST.PIC", 32768, 0x22);
  WriteBytes(folder_ / "second.bin", 40000, 0x77);
  Start({"FIRST.PIC"}, (folder_ / "second.bin").string());
  const auto first = WaitForFrame(1);
  ASSERT_TRUE(first.has_value()) << Printable(session_->Output());
  ExpectFullView(*first, {0x49, 0x24, 0x92});

  session_->SendLoneEsc();
  ASSERT_TRUE(session_->WaitFor("Quit")) << Printable(session_->Output());
  session_->Send("A");
  ASSERT_TRUE(session_->WaitFor("File name : ")) << Printable(session_->Output());
  session_->Send("\r");
  const auto second = WaitForFrame(2);
  ASSERT_TRUE(second.has_value()) << Printable(session_->Output());
  ExpectFullView(*second, {0xFF});
  session_->SendLoneEsc();
  ASSERT_TRUE(session_->WaitFor("Quit", 5s, 1)) << Printable(session_->Output());
  session_->Send("q");
  ExpectExit(0);
}

// A folder without a driver: where GAV_DRIVER_PATH sends the search.
struct DriverSearchCase {
  const char* name;
  std::optional<std::string> driver_path;  // each @ stands for the test's folder
  bool shown;
};

const DriverSearchCase kDriverSearchCases[] = {
    {"UnsetFindsTheCopyBesideTheExecutable", std::nullopt, true},
    {"AListedFolderServes", "/nonexistent:@/drivers", true},
    {"EmptyMeansTheCurrentDirectoryOnly", "", false},
    {"AFolderWithoutTheDriverFindsNone", "@:@/pictures", false},
};

class DriverSearchSession : public ScreenSession,
                            public ::testing::WithParamInterface<DriverSearchCase> {};

TEST_P(DriverSearchSession, ShowsThePictureOnlyWhereTheDriverIsFound) {
  const DriverSearchCase& c = GetParam();
  fs::create_directory(folder_ / "drivers");
  fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", folder_ / "drivers" / "HERC.BGI");
  fs::create_directory(folder_ / "pictures");
  WriteBytes(folder_ / "pictures" / "A.PIC", 32768, 0x44);
  driver_path_ = c.driver_path;
  for (std::size_t at = 0;
       driver_path_ && (at = driver_path_->find('@', at)) != std::string::npos;) {
    driver_path_->replace(at, 1, folder_.Path().string());
    at += folder_.Path().string().size();
  }
  Start({"pictures/A.PIC"});
  if (c.shown) {
    const auto full = WaitForFrame(1);
    ASSERT_TRUE(full.has_value()) << Printable(session_->Output());
    ExpectFullView(*full, {0xB6, 0xDB, 0x6D});
    session_->SendLoneEsc();
    ASSERT_TRUE(session_->WaitFor("Quit")) << Printable(session_->Output());
    session_->Send("q");
    ExpectExit(0);
  } else {
    session_->Pump(300ms);
    session_->Send("\x1b[3~");  // Del: the clear finds no graphics mode
    ASSERT_TRUE(session_->WaitFor("BGI Error: Graphics not initialized (use InitGraph)"))
        << Printable(session_->Output());
    ExpectExit(1);
  }
}

INSTANTIATE_TEST_SUITE_P(DriverPath, DriverSearchSession, ::testing::ValuesIn(kDriverSearchCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The driver file is read for every picture: gone before the second one, the
// clear of the full-screen key stops gav with the library's line.
TEST_F(ScreenSession, DriverFileRemovedBetweenPicturesStopsAtTheClear) {
  fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", folder_ / "HERC.BGI");
  WriteBytes(folder_ / "A.PIC", 32768, 0x00);
  Start({"A.PIC"});
  ASSERT_TRUE(WaitForFrame(1).has_value()) << Printable(session_->Output());
  fs::remove(folder_ / "HERC.BGI");
  session_->SendLoneEsc();
  ASSERT_TRUE(session_->WaitFor("Quit")) << Printable(session_->Output());
  session_->Send("A");
  ASSERT_TRUE(session_->WaitFor("File name : ")) << Printable(session_->Output());
  session_->Send("A.PIC\r");
  // Text mode stays: there is no frame to wait for.
  session_->Pump(300ms);
  session_->Send("\x1b[3~");  // Del: clear the screen and show the full view again
  ASSERT_TRUE(session_->WaitFor("BGI Error: Graphics not initialized (use InitGraph)"))
      << Printable(session_->Output());
  ExpectExit(1);
}

}  // namespace
}  // namespace gav
