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

#include "platform/pc/page.h"
#include "tests/support/gav_visit.h"

namespace gav {
namespace {

namespace fs = std::filesystem;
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
    testing::Settings settings = {visit_.Recording()};
    if (driver_path_) settings.emplace_back("GAV_DRIVER_PATH", *driver_path_);
    PtyOptions options = visit_.Options(arguments, settings);
    if (!driver_path_) options.unset.push_back("GAV_DRIVER_PATH");
    options.stdin_path = std::move(stdin_path);
    visit_.Start(std::move(options));
  }

  std::optional<HerculesPage> WaitForFrame(int number) { return visit_.WaitForPage(number); }
  void ExpectExit(int code) { visit_.ExpectExit(code); }

  // Each case puts the driver file where it is about.
  testing::GavVisit visit_{"gav-screen", testing::DriverFile::kNone};
  // Empty: only a driver in the current directory counts, as most cases want.
  std::optional<std::string> driver_path_ = "";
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
  fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", visit_ / "herc.bgi");
  fs::create_directory(visit_ / "Pics");
  WriteBytes(visit_ / "Pics" / "grey.pic", 32768, 0x44);  // grade 4 everywhere
  Start({"PICS\\GREY.PIC"});
  const auto full = WaitForFrame(1);
  ASSERT_TRUE(full.has_value()) << Printable(visit_.Session().Output());
  ExpectFullView(*full, {0xB6, 0xDB, 0x6D});

  visit_.Session().Send("5");  // the centre window at eight grades: grade 4 is .##. over .##.
  const auto window = WaitForFrame(2);
  ASSERT_TRUE(window.has_value()) << Printable(visit_.Session().Output());
  for (int line = 0; line < kPageHeight; ++line) {
    for (int i = 0; i < kLineBytes; ++i) {
      ASSERT_EQ((*window)[LineOffset(line) + i], 0x66) << "line " << line;
    }
  }
  visit_.Session().SendLoneEsc();
  ASSERT_TRUE(visit_.Session().WaitFor("Quit")) << Printable(visit_.Session().Output());
  visit_.Session().Send("q");
  ExpectExit(0);
}

// An empty file name at the menu reads standard input, redirected from a file.
TEST_F(ScreenSession, EmptyNameLoadsRedirectedStandardInput) {
  fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", visit_ / "HERC.BGI");
  WriteBytes(visit_ / "FIRST.PIC", 32768, 0x22);
  WriteBytes(visit_ / "second.bin", 40000, 0x77);
  Start({"FIRST.PIC"}, (visit_ / "second.bin").string());
  const auto first = WaitForFrame(1);
  ASSERT_TRUE(first.has_value()) << Printable(visit_.Session().Output());
  ExpectFullView(*first, {0x49, 0x24, 0x92});

  visit_.Session().SendLoneEsc();
  ASSERT_TRUE(visit_.Session().WaitFor("Quit")) << Printable(visit_.Session().Output());
  visit_.Session().Send("A");
  ASSERT_TRUE(visit_.Session().WaitFor("File name : ")) << Printable(visit_.Session().Output());
  visit_.Session().Send("\r");
  const auto second = WaitForFrame(2);
  ASSERT_TRUE(second.has_value()) << Printable(visit_.Session().Output());
  ExpectFullView(*second, {0xFF});
  visit_.Session().SendLoneEsc();
  ASSERT_TRUE(visit_.Session().WaitFor("Quit", 5s, 1)) << Printable(visit_.Session().Output());
  visit_.Session().Send("q");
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
  fs::create_directory(visit_ / "drivers");
  fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", visit_ / "drivers" / "HERC.BGI");
  fs::create_directory(visit_ / "pictures");
  WriteBytes(visit_ / "pictures" / "A.PIC", 32768, 0x44);
  driver_path_ = c.driver_path;
  for (std::size_t at = 0;
       driver_path_ && (at = driver_path_->find('@', at)) != std::string::npos;) {
    driver_path_->replace(at, 1, visit_.Folder().Path().string());
    at += visit_.Folder().Path().string().size();
  }
  Start({"pictures/A.PIC"});
  if (c.shown) {
    const auto full = WaitForFrame(1);
    ASSERT_TRUE(full.has_value()) << Printable(visit_.Session().Output());
    ExpectFullView(*full, {0xB6, 0xDB, 0x6D});
    visit_.Session().SendLoneEsc();
    ASSERT_TRUE(visit_.Session().WaitFor("Quit")) << Printable(visit_.Session().Output());
    visit_.Session().Send("q");
    ExpectExit(0);
  } else {
    visit_.Session().Pump(300ms);
    visit_.Session().Send("\x1b[3~");  // Del: the clear finds no graphics mode
    ASSERT_TRUE(visit_.Session().WaitFor("BGI Error: Graphics not initialized (use InitGraph)"))
        << Printable(visit_.Session().Output());
    ExpectExit(1);
  }
}

INSTANTIATE_TEST_SUITE_P(DriverPath, DriverSearchSession, ::testing::ValuesIn(kDriverSearchCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// The driver file is read for every picture: gone before the second one, the
// clear of the full-screen key stops gav with the library's line.
TEST_F(ScreenSession, DriverFileRemovedBetweenPicturesStopsAtTheClear) {
  fs::copy_file(fs::path(GAV_BINARY_DIR) / "HERC.BGI", visit_ / "HERC.BGI");
  WriteBytes(visit_ / "A.PIC", 32768, 0x00);
  Start({"A.PIC"});
  ASSERT_TRUE(WaitForFrame(1).has_value()) << Printable(visit_.Session().Output());
  fs::remove(visit_ / "HERC.BGI");
  visit_.Session().SendLoneEsc();
  ASSERT_TRUE(visit_.Session().WaitFor("Quit")) << Printable(visit_.Session().Output());
  visit_.Session().Send("A");
  ASSERT_TRUE(visit_.Session().WaitFor("File name : ")) << Printable(visit_.Session().Output());
  visit_.Session().Send("A.PIC\r");
  // Text mode stays: there is no frame to wait for.
  visit_.Session().Pump(300ms);
  visit_.Session().Send("\x1b[3~");  // Del: clear the screen and show the full view again
  ASSERT_TRUE(visit_.Session().WaitFor("BGI Error: Graphics not initialized (use InitGraph)"))
      << Printable(visit_.Session().Output());
  ExpectExit(1);
}

}  // namespace
}  // namespace gav
