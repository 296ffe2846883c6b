/*
 * Checks the Hercules driver file byte by byte, then the graphics calls that depend on it:
 * InitGraph, ClearDevice and CloseGraph. The fixture tests hand InitGraph a driver image through a
 * fake file system and read the outcome from the shared GraphState, the page bytes and the records
 * the fakes keep. A missing or altered image must leave the page and the display as they were. The
 * last test goes through the real POSIX file system instead, from a temporary current directory.
 */
#include "screen/graph.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "runtime/program_end.h"
#include "screen/driver_file.h"
#include "tests/fakes/fakes.h"
#include "tests/screen/page_checks.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace gav {
namespace {

using testing::FakeDevices;
using testing::FilledPage;

using testing::ReadBytes;

// The driver's header, written out by hand from its documented layout.
TEST(DriverFile, HeaderIsTheDocumentedLayout) {
  const std::vector<std::uint8_t> header{
      'G',  'A',  'V',  '-',  'D', 'R', 'V', 0x1A,  // signature
      'H',  'E',  'R',  'C',                        // name
      0x07, 0x01,                                   // driver 7, one mode
      0x01, 0x00,                                   // version 1
      0xD0, 0x02, 0x5C, 0x01,                       // 720 x 348
      0x5A, 0x00, 0x00, 0x20,                       // 90 bytes a line, 8192 a bank
      0x04, 0x01,                                   // four banks, one bit a dot
      0x00, 0xB0,                                   // segment B000h
  };
  const std::vector<std::uint8_t> file = HercDriverFile();
  // Guards the reads below: 30 fixed bytes and a 4-byte checksum are the least a file can hold,
  // and std::equal does not check that the file is as long as the header.
  ASSERT_GE(file.size(), 34u);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  // Low byte first; << binds tighter than |, so bytes 0x10 and 0x01 would give 0x0110, or 272
  // bytes of text.
  const std::size_t text_length = file[28] | file[29] << 8;
  EXPECT_EQ(file.size(), 30 + text_length + 4);
  EXPECT_EQ(file[30 + text_length - 2], '\r');
  EXPECT_EQ(file[30 + text_length - 1], '\n');
}

TEST(DriverFile, Crc32IsTheCommonOne) {
  const std::string check = "123456789";
  // CBF43926 is the well-known check value of the CRC-32 used by zip and PNG for these nine
  // digits; another polynomial, start value or final inversion would not match it.
  EXPECT_EQ(Crc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
            0xCBF43926u);
}

TEST(DriverFile, BuiltAndCheckedInCopiesAreTheSameBytes) {
  const auto built = ReadBytes(std::filesystem::path(GAV_BINARY_DIR) / "HERC.BGI");
  const auto checked_in = ReadBytes(std::filesystem::path(GAV_SOURCE_DIR) / "samples" / "HERC.BGI");
  EXPECT_FALSE(built.empty());
  // Compared inside EXPECT_TRUE so that a mismatch does not print both byte vectors.
  EXPECT_TRUE(built == HercDriverFile());
  EXPECT_TRUE(checked_in == HercDriverFile()) << "run the update_samples target";
}

// The page starts at 0xA5, neither dark nor fully lit, so a test can tell an untouched page from
// one cleared to 0. The leading :: is needed because testing inside gav means gav::testing.
struct GraphFixture : ::testing::Test {
  FakeDevices fakes;
  GraphState state;
  std::int16_t driver = kHercDriver;
  std::int16_t mode = kHercMonoHi;
  std::unique_ptr<HerculesPage> page = FilledPage(0xA5);

  GraphDevices Devices() { return GraphDevices{fakes.files, fakes.display, fakes.Port()}; }
  // A failed InitGraph leaves its error code in driver, so another Init after a failure starts
  // from that code unless the test sets driver again.
  void Init() { InitGraph(state, driver, mode, "", *page, Devices()); }
};

// One failed start. With present false no file is placed at all, so bytes and both error codes go
// unused; an error code of 0 lets that step succeed.
struct BadDriverCase {
  const char* name;
  bool present;
  std::vector<std::uint8_t> bytes;
  int open_error;
  int read_error;
  int result;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadDriverCase; without it a failure would dump the row's raw bytes.
void PrintTo(const BadDriverCase& row, std::ostream* out) {
  *out << row.name;
}

// The position must lie inside the file, since operator[] is unchecked. The stored checksum is not
// recomputed, and the value must differ from the byte it replaces or the copy is still a good
// driver.
std::vector<std::uint8_t> Changed(std::size_t at, std::uint8_t value) {
  std::vector<std::uint8_t> bytes = HercDriverFile();
  bytes[at] = value;
  return bytes;
}

// The zeros come after the checksum, while the text length stored in the file stays the same.
std::vector<std::uint8_t> WithTail(std::size_t extra) {
  std::vector<std::uint8_t> bytes = HercDriverFile();
  bytes.resize(bytes.size() + extra, 0);
  return bytes;
}

std::vector<std::uint8_t> Cut(std::size_t size) {
  std::vector<std::uint8_t> bytes = HercDriverFile();
  bytes.resize(size);
  return bytes;
}

// GraphFixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class InitGraphFails : public GraphFixture, public ::testing::WithParamInterface<BadDriverCase> {};

TEST_P(InitGraphFails, AndStaysInTextMode) {
  const BadDriverCase& c = GetParam();
  if (c.present) fakes.files.files["HERC.BGI"] = {c.bytes, c.open_error, c.read_error};
  Init();
  EXPECT_EQ(state.result, c.result);
  EXPECT_EQ(driver, c.result);
  EXPECT_FALSE(state.initialised);
  EXPECT_TRUE(fakes.display.events.empty());
  EXPECT_EQ((*page)[0], 0xA5) << "the page was touched";
  EXPECT_EQ(fakes.files.open_handles, 0) << "the driver file was left open";
}

// A file that cannot be opened gives kGrFileNotFound; one that opens but fails to read or match
// gives kGrInvalidDriver. Offset 18 is the low byte of the height, so 0x5D turns 348 into 349;
// offset 40 is the eleventh byte of the text, which starts at 30. Cutting one byte leaves three of
// the four checksum bytes, and a tail of kDriverFileLimit passes the limit whatever the driver's
// own length.
const BadDriverCase kBadDrivers[] = {
    {"MissingFile", false, {}, 0, 0, kGrFileNotFound},
    {"OpenRefused", true, HercDriverFile(), 5, 0, kGrFileNotFound},
    {"ReadFails", true, HercDriverFile(), 0, 152, kGrInvalidDriver},
    {"EmptyFile", true, {}, 0, 0, kGrInvalidDriver},
    {"CutBeforeItsChecksum", true, Cut(HercDriverFile().size() - 1), 0, 0, kGrInvalidDriver},
    {"TrailingBytes", true, WithTail(1), 0, 0, kGrInvalidDriver},
    {"OverTheSizeLimit", true, WithTail(kDriverFileLimit), 0, 0, kGrInvalidDriver},
    {"WrongSignature", true, Changed(0, 'g'), 0, 0, kGrInvalidDriver},
    {"AnotherDriversName", true, Changed(8, 'C'), 0, 0, kGrInvalidDriver},
    {"OtherGeometry", true, Changed(18, 0x5D), 0, 0, kGrInvalidDriver},
    {"DamagedText", true, Changed(40, '?'), 0, 0, kGrInvalidDriver},
    {"DamagedChecksum", true, Changed(HercDriverFile().size() - 1, 0), 0, 0, kGrInvalidDriver},
};

// GoogleTest takes only letters, digits and underscores in these names and needs each one unique,
// which binds the name of a new row.
INSTANTIATE_TEST_SUITE_P(Cases, InitGraphFails, ::testing::ValuesIn(kBadDrivers),
                         [](const auto& row) { return std::string(row.param.name); });

using Graph = GraphFixture;

TEST_F(Graph, InitGraphOpensTheDisplayOverADarkPage) {
  fakes.files.files["HERC.BGI"] = {HercDriverFile()};
  Init();
  EXPECT_EQ(state.result, kGrOk);
  EXPECT_TRUE(state.initialised);
  EXPECT_EQ(driver, kHercDriver);
  EXPECT_EQ(fakes.display.events, std::vector<std::string>{"open"});
  for (std::size_t offset = 0; offset < page->size(); ++offset) {
    ASSERT_EQ((*page)[offset], 0) << "offset " << offset;
  }
}

TEST_F(Graph, EveryInitGraphReadsTheDriverAgain) {
  fakes.files.files["HERC.BGI"] = {HercDriverFile()};
  Init();
  CloseGraph(state, Devices());
  // With the file gone, a second success could come only from a kept copy. The fake's list counts
  // attempts, hence two entries although the second open fails.
  fakes.files.files.erase("HERC.BGI");
  Init();
  EXPECT_EQ(fakes.files.opened, (std::vector<std::string>{"HERC.BGI", "HERC.BGI"}));
  EXPECT_EQ(state.result, kGrFileNotFound);
  EXPECT_FALSE(state.initialised);
}

TEST_F(Graph, NegativeDriverNumberFailsAtOnce) {
  fakes.files.files["HERC.BGI"] = {HercDriverFile()};
  // The value an earlier failed InitGraph would have left here. The driver file is present, so the
  // error must come from the number, before any open.
  driver = kGrFileNotFound;
  Init();
  EXPECT_LT(state.result, 0);
  EXPECT_FALSE(state.initialised);
  EXPECT_TRUE(fakes.files.opened.empty());
}

TEST_F(Graph, ClearDeviceWithoutGraphicsStopsWithTheLibrarysLine) {
  try {
    ClearDevice(state, *page, Devices());
    // FAIL returns from the test, so the checks after the catch run only when ClearDevice has
    // thrown.
    FAIL();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(fakes.console.transcript, "BGI Error: Graphics not initialized (use InitGraph)\r\n");
  EXPECT_EQ((*page)[0], 0xA5);
}

TEST_F(Graph, ClearDeviceDarkensTheWholePage) {
  fakes.files.files["HERC.BGI"] = {HercDriverFile()};
  Init();
  // InitGraph has already darkened the page; without this fill the loop would pass even if
  // ClearDevice wrote nothing.
  page->fill(0xFF);
  ClearDevice(state, *page, Devices());
  for (std::size_t offset = 0; offset < page->size(); ++offset) {
    ASSERT_EQ((*page)[offset], 0) << "offset " << offset;
  }
}

TEST_F(Graph, CloseGraphLeavesGraphicsModeOnlyWhenItWasOn) {
  CloseGraph(state, Devices());
  EXPECT_TRUE(fakes.display.events.empty());
  EXPECT_EQ(fakes.console.transcript, "");

  fakes.files.files["HERC.BGI"] = {HercDriverFile()};
  Init();
  CloseGraph(state, Devices());
  EXPECT_EQ(fakes.display.events, (std::vector<std::string>{"open", "close"}));
  // The text mode comes back on an empty screen.
  EXPECT_EQ(fakes.console.transcript, "\f");
  EXPECT_FALSE(state.initialised);
}

// On Linux the driver is found in the current directory whatever its letter case.
TEST(GraphOnLinux, FindsTheDriverFileUnderAnyLetterCase) {
  const auto previous = std::filesystem::current_path();
  const testing::TempFolder scratch{"gav-graph"};
  {
    // The inner block closes the stream, so the bytes are flushed before InitGraph reads the file.
    std::ofstream out(scratch / "herc.bgi", std::ios::binary);
    const auto bytes = HercDriverFile();
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // The current directory belongs to the whole process. It is put back before the checks and
  // before scratch is destroyed, so later tests start where this one did.
  std::filesystem::current_path(scratch.Path());
  PosixFileSystem files;
  FakeDevices fakes;
  GraphState state;
  std::int16_t driver = kHercDriver;
  std::int16_t mode = kHercMonoHi;
  auto page = FilledPage(0xFF);
  InitGraph(state, driver, mode, "", *page, GraphDevices{files, fakes.display, fakes.Port()});
  std::filesystem::current_path(previous);
  EXPECT_EQ(state.result, kGrOk);
  EXPECT_TRUE(state.initialised);
}

}  // namespace
}  // namespace gav
